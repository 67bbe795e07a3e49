#pragma once
// The link name dialog: a small frameless window in which the user types a
// link name or a search text and chooses among the matches of a find. Owned
// by the main window and modal to it; the main window is disabled while it is
// shown.

#include <QPoint>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pictavo {

class ThumbnailGridWindow;

class LinkNameDialog : public QWidget {
    Q_OBJECT
public:
    explicit LinkNameDialog(ThumbnailGridWindow *main);

    // Sets the mode, caption of the first button, height and match list,
    // shows the dialog and disables the main window.
    void open(const QString &mode, const QString &firstButton, int heightTwips, bool matches);
    // Enables the main window and hides the dialog.
    void closeDialog();
    void pSefocus();
    void btn0_Click();
    void btn1_Click();
    void List2_Click();
    // Puts the dialog back on the screen after a drag (twips, as the design).
    void keepOnScreen();

    QLabel *Label0 = nullptr;
    QLineEdit *Text1 = nullptr;
    QString Label1; // the folder of the link being added or edited
    QListWidget *List2 = nullptr;
    QStringList List3; // for each match its index in the list searched
    QPushButton *btn0 = nullptr;
    QPushButton *btn1 = nullptr;

    // The dialog's mode: "add", "edit", "find" or "find2".
    QString LinkDialogMode;
    // A find has listed a match (cleared by a sort); the match list reacts
    // to clicks only while it is set.
    bool FindHit = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate();
    ThumbnailGridWindow *m_main;
    QPoint m_dragStart;
    bool m_dragging = false;
};

} // namespace pictavo
