#pragma once
// The owner window: never seen, carries the taskbar entry and hides and shows
// the other windows when the program is minimised and restored.

#include <QWidget>

namespace pictavo {

class Form1;

class Form0 : public QWidget {
    Q_OBJECT
public:
    explicit Form0(QWidget *parent = nullptr);

    void load();
    Form1 *form1() const { return m_form1; }
    void resizeHandler();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Form1 *m_form1 = nullptr;
};

// Start-up: the settings file of the folder, the install folder from the
// per-user store, then the owner window (which shows the main window).
Form0 *Main(const QString &ownFolder);

} // namespace pictavo
