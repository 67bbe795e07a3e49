#pragma once
// MenuWindow: the hidden window of the main program. It is never shown; it owns
// the record window's four pop-up menus (field, body, Tools and picture), the
// save dialog's state shared by two of their commands and the one-shot timer
// that completes a capture of the record window.

#include "common/ui/about.h"
#include "main/core/recordwindow.h"

#include <functional>
#include <optional>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;

namespace shell {

// A text box's text with the CR LF line breaks of the text files.
QString textFileContent(const QString &text);

class MenuWindow : public QWidget, public core::RecordWindow::MenuHost, public core::RecordWindow::CaptureHost {
    Q_OBJECT
public:
    // Created hidden for a record window; it lives as long as that window.
    explicit MenuWindow(core::RecordWindow *pad);
    ~MenuWindow() override;

    core::RecordWindow *pad() const { return m_pad; }

    // Field menu
    QMenu *mTools3 = nullptr;
    QAction *mcopy2 = nullptr;
    QAction *mcopyall2 = nullptr;
    // Body menu
    QMenu *mTools2 = nullptr;
    QAction *mFind = nullptr;
    QAction *mnuL3 = nullptr;
    QAction *mcopy = nullptr;
    QAction *mcopyall = nullptr;
    QAction *mnuL4 = nullptr;
    QAction *mSaveas2 = nullptr;
    QAction *mSaveas = nullptr;
    // Tools menu
    QMenu *mTools = nullptr;
    QAction *mArrange = nullptr;
    QAction *mnuL1 = nullptr;
    QAction *mHelp = nullptr;
    QAction *mAbout = nullptr;
    QAction *mScrinshot = nullptr;
    QAction *mLedit = nullptr;
    QAction *mnuExit = nullptr;
    // Picture menu
    QMenu *mnuCopy = nullptr;
    QAction *mnuCpicture = nullptr;

    // Completes a capture 200 ms after pHide.
    QTimer Timer2;

    // The find and replace window, as far as the menus and the capture need
    // it. Its part of the shell fills these in; without them "Find" does
    // nothing and the capture has no find window to hide.
    struct FindLink {
        std::function<void()> open;         // show it for finding only
        std::function<bool()> isOpen;       // FindOpen
        std::function<void(bool)> setShown; // hide or show it again
    };
    FindLink find;

    // Selects the whole text of the view body (true) or of the right-clicked
    // field (false) and gives it the focus.
    void pSelectAll(bool xx);

    // Capture: strip the record window and schedule the capture.
    void pHide();
    // Keeps the shown body as a text file in the shown record's image folder.
    void mSaveas2_Click();
    // The image folder's file name (without extension) for the shown
    // record's last-edit stamp, cut as FCupmax says; "" when there is none.
    QString CaptureBaseName();
    // Where the capture (ext ".bmp") or the body copy (".txt") goes. No base
    // when FCupmax keeps no part of the stamp or no record is shown; none
    // either, with a refusal to tell, when the image folder is a link, the
    // stamp makes no file name in it or the folder cannot be made.
    enum class CaptureRefusal { None, FolderIsLink, NoFileName, FolderNotMade };
    struct CaptureTarget {
        QString base; // the file without its extension
        CaptureRefusal refusal = CaptureRefusal::None;
        QString where; // the folder that is a link or cannot be made, or the file the stamp would name
        int error = 0; // why the folder cannot be made (errno)
    };
    CaptureTarget captureTarget(const QString &ext);
    // The leading part of a last-edit stamp that FCupmax keeps; nothing for
    // a value other than "0" to "3".
    static std::optional<QString> stampPart(const QString &stamp, const QString &fcupmax);
    // The stamp label's caption for a moment: "dd.mm.yyyy(hh.mm ss)".
    static QString captureStamp(const QDateTime &when);
    // The text "Last Edition" shows for a last-edit stamp.
    static QString lastEditionText(const QString &stamp);
    // The save dialog's filter for a picture extension (exact case, or
    // without regard to case in the plain edition).
    static QString pictureFilter(const QString &photoExt, bool ignoreCase = false);

    // The Menu button of the record window: FCupauto decides whether the
    // capture item shows, then the Tools menu pops up.
    void cmbFolder_Click();
    void popupTools(const QPoint &pos, bool captureVisible);

    // Heading clicks: prepare the items' state as the menu opens.
    void mTools3_Click();
    void mTools2_Click();

    // Commands
    void mFind_Click();
    void mSaveas_Click();
    void mnuCpicture_Click();
    void mLedit_Click();
    void mArrange_Click();
    void mHelp_Click();
    void mAbout_Click();
    void mnuExit_Click();
    void Timer2_Timer();

    // The about box while it is out.
    common::ui::About *about() const { return m_about; }

    // RecordWindow::MenuHost
    void popupField(const QPoint &pos) override;
    void popupBody(const QPoint &pos, bool saveAsVisible) override;
    void popupPicture(const QPoint &pos) override;
    void setNavItemsEnabled(bool on) override;

    // RecordWindow::CaptureHost
    void captureAfterSave() override { pHide(); }
    void saveBodySnapshot() override { mSaveas2_Click(); }

private:
    void buildMenus();
    // Tells a refused capture target as a failed write; notSaved names what
    // was not written ("The capture").
    void tellRefusal(const CaptureTarget &target, const QString &notSaved);
    // Starts a program without waiting; a program that cannot be started
    // is reported, never taken for started.
    bool startOrReport(const QString &program);
    void reportUnexpected(int number, const QString &description);

    core::RecordWindow *m_pad;
    QString m_cdFileName; // the save dialog keeps the last chosen name
    QPointer<common::ui::About> m_about;
};

} // namespace shell
