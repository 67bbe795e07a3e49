#pragma once
// Skinzip's status window: installs the skin zip named in the install
// settings file into Skins/<name>/, keeps it only when the extraction went
// through, brought at least one skin file and the folder then holds the ten
// (the zip's files with what it did not replace of a skin of that name), and
// shows the progress and the result. A write the disk refuses (a rename, a
// move, a full disk) is told with the file or folder and its cause, ends the
// program with exit code 1 and leaves a skin that was there whole.

#include <functional>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace skinzip {

// The points an install passes on disk, in order.
enum class InstallStep {
    PutAside,    // the skin of that name moved to Skins/.<name>.before-install
    Extracted,   // the zip extracted into a fresh folder of that name
    Retired,     // accepted: the put-aside skin renamed to Skins/.<name>.being-deleted
    OldKept,     // accepted: the old skin's other files and folders moved beside the zip's
    MadeCurrent, // Skinn names the new skin
    RemovingOld, // the renamed put-aside copy about to be deleted
};

// Thrown from StatusWindow::atStep, it leaves the install where it stands, as a kill
// at that step would: nothing is put back and nothing cleaned up.
struct InstallAbandoned {};

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    // programFolder holds Morvane.INI and Skins/. openFolder shows a folder in
    // the file browser (the desktop's by default).
    explicit StatusWindow(const QString &programFolder, std::function<bool(const QString &)> openFolder = {},
                          QWidget *parent = nullptr);

    void InstallSkinZip();
    // Ends the program as Exit does: a rejected zip standing in place of an
    // older skin of its name is removed and the older skin put back first.
    void requestEnd();
    void SizeStatusWindow();
    void RemoveRejectedSkin();
    void ReportRejectedSkin();
    // The put-aside skin renamed for deletion, and back in place of the
    // folder the install made: 0, or the errno of the failure.
    int retireBackup();
    void dropBackup();
    int restoreBackup();
    void OpenSkinsFolder();

    // Called as the install passes each step.
    std::function<void(InstallStep)> atStep;

    const QString &SharedIniPath() const { return m_sharedIniPath; }
    int SkinFileCount() const { return m_skinFileCount; }
    bool InstallAccepted() const { return m_installAccepted; }
    bool hasEnded() const { return m_ended; }

signals:
    // The program is to end now.
    void ended();

protected:
    // The rounded shape follows every change of the window's size.
    void resizeEvent(QResizeEvent *event) override;

private:
    // What became of moving the old skin's other entries beside the zip's.
    enum class KeepOutcome {
        Kept,    // all moved, the folder holds the ten
        Refused, // the install refused, the old skin put aside again to be put back
        Failed,  // a failed write, told: the install is over
    };

    void end();
    void installSkinZip();
    // The old skin back in place of the folder the install made there; one
    // that cannot be put back is told with the folder and its cause and left
    // put aside, whole. whichInstall ("this", "an earlier") names the install
    // in the message.
    bool putBackOldSkin(const QString &whichInstall);
    // The failure's look, and the failed write told (exit code 1).
    void showFailure();
    void failedWrite(const QString &text);
    KeepOutcome keepOldSkin(const QStringList &names);
    // False (told) when the old skin cannot be put aside whole again.
    bool putOldSkinAsideAgain(const QStringList &moved);
    void withdrawInstall(bool overOldSkin, const QStringList &kept);
    // Finishes an accepted install that was killed before its end: 0, the
    // errno of a failed move or delete (*failedPath what refused it,
    // *deleting whether it was the delete), or RefusedByRule where the skin
    // of that name stands in the way.
    static constexpr int RefusedByRule = -1;
    int finishKeeping(QString *failedPath, bool *deleting);
    void reached(InstallStep step);
    bool clearLeftovers(const QString &skinsFolder);
    void setBackColor(const QColor &color);
    void setCaption(const QString &text);
    void roundCorners();
    void onTimer1();
    void onTimer2();
    void onTimer3();

    QString m_programFolder;
    QString m_sharedIniPath;
    QString m_zipSkinName;
    QString m_zipSkinFolder;
    QString m_backupFolder;  // the skin of that name as it was before, while installing over it
    QString m_retiredFolder; // an accepted install's put-aside skin: what is kept moves out, the rest is deleted
    int m_skinFileCount = 0;
    bool m_installAccepted = false;
    bool m_ended = false;
    bool m_installing = false;
    bool m_endWanted = false;
    std::function<bool(const QString &)> m_openFolder;

    QLabel *Label1;
    QPushButton *bEnd;
    QTimer *Timer1; // once, after the start: topmost, then installs the skin zip
    QTimer *Timer2; // once, as the install begins: sizes and centres the status window
    QTimer *Timer3; // once, after the install: ends, or removes a rejected skin
};

// Start of the program: the status window of the program in programFolder,
// sized and shown. The caller owns it.
StatusWindow *startSkinzip(const QString &programFolder);

} // namespace skinzip
