#pragma once
// Skinmend's window: shows the steps to remove a skin folder that failed (or
// must be deleted by hand), opens the Skins folder in the file browser and
// watches the skin folder until it is gone. It never deletes anything.

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace mend {

class MendWindow : public QWidget {
    Q_OBJECT
public:
    // programFolder holds Morvane.INI and Skins/. openFolder shows a folder in
    // the file browser (the desktop's by default).
    explicit MendWindow(const QString &programFolder, std::function<bool(const QString &)> openFolder = {},
                        QWidget *parent = nullptr);

    void ShowRepairSteps();
    void CheckSkinFolder();

    bool ProblemMode() const { return m_problemMode; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void onOpen();
    void onTimer1();

    QString m_sharedIniPath;
    QString m_repairSkinName;
    QString m_skinsFolder;
    QString m_repairSkinFolder;
    QString m_repairMode;
    bool m_problemMode = false;
    std::function<bool(const QString &)> m_openFolder;

    QLabel *Label1;
    QPushButton *btnOpen;  // "open"
    QPushButton *btnSteps; // "?"
    QPushButton *btnClose;
    QPushButton *btnMinimize;
    QTimer *Timer1; // once, after the load: shows the repair steps
    QTimer *Timer2; // watches the skin folder until it is gone
};

// Start of the program: the window of the program in programFolder, shown.
// The caller owns it.
MendWindow *startSkinmend(const QString &programFolder);

} // namespace mend
