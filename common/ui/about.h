#pragma once
// About: the small borderless box that slides up into the lower right corner
// of the screen, stays above the other windows, offers the maker's home page
// and slides down out of the screen again after 20 seconds or on "Close".

#include <QSize>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace common::ui {

class About : public QWidget {
    Q_OBJECT
public:
    // screenTwips: the screen's size in twips; empty for the primary screen.
    explicit About(QWidget *parent = nullptr, QSize screenTwips = QSize());

    QLabel *Picture1 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *bHome = nullptr;
    QPushButton *Command1 = nullptr;

    QTimer Timer1; // slide in, 50 ms
    QTimer Timer2; // slide out, 50 ms
    QTimer Timer3; // close after 20 s

    static constexpr int WidthTwips = 5610;
    static constexpr int HeightTwips = 4410;
    static const QString HomePage;

    // The box's place on the screen in twips.
    int topTwips() const { return m_top; }
    int leftTwips() const { return m_left; }

    // Starts closing the box, as "Close" does.
    void Delete();

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Command1_Click();
    void bHome_Click();

Q_SIGNALS:
    // The box has left the screen and closes.
    void gone();

private:
    void place();

    QSize m_screen; // twips
    int m_top = 0;
    int m_left = 0;
};

} // namespace common::ui
