/*
 * Builds the pop-up menus of the record window and carries out their commands. The window itself
 * stays off the screen and serves as the owner of the menus. A popup function shows a menu, the
 * field and body menus first fit their items to the text at hand, and the chosen action then works
 * on the record window through m_pad. The two Save As commands share m_cdFileName as the path
 * their dialogs start from, and both end a cancelled dialog through an exception that they
 * swallow.
 */
#include "main/shell/menuwindow.h"

#include "common/ui/about.h"
#include "main/core/appstate.h"

#include "common/dbsettings.h"
#include "common/launchhelp.h"
#include "common/settingskeys.h"
#include "common/textfile.h"
#include "main/records/recordfiles.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/units.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace keys = common::keys;

namespace shell {

using core::state;

namespace {

QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    // The menu owns the action, so the pointers kept in the window need no delete.
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

// The Save As dialog; a cancel is thrown as ErrCancel.
QString askSaveAs(const QString &title, const QString &filter, const QString &initialPath, QWidget *parent,
                  const QString &defaultSuffix = QString())
{
    plat::FileRequest request;
    request.mode = plat::FileRequest::Save;
    request.title = title;
    request.filters = plat::fileFilters(filter);
    request.defaultSuffix = defaultSuffix;
    request.initialPath = initialPath;
    request.parent = parent;
    const std::optional<QString> chosen = plat::dialogs().file(request);
    // Throwing takes a cancel down the same path as a failure: the callers' catch clears
    // m_cdFileName and leaves out the message for ErrCancel alone.
    if (!chosen)
        throw plat::RuntimeError(plat::ErrCancel);
    return *chosen;
}

} // namespace

// Text files keep CR LF line breaks; the text boxes hand out LF.
QString textFileContent(const QString &text)
{
    QString out = text;
    // Existing pairs are reduced to LF first; otherwise the second step would turn "\r\n" into
    // "\r\r\n". Mixed input such as "a\r\nb\nc" comes out as "a\r\nb\r\nc".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

// The record window is the Qt parent and so deletes this window. Timer2 gets its interval and
// handler here but is not started.
MenuWindow::MenuWindow(core::RecordWindow *pad) : QWidget(pad, Qt::Window), m_pad(pad)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
    buildMenus();

    Timer2.setInterval(200);
    connect(&Timer2, &QTimer::timeout, this, &MenuWindow::Timer2_Timer);

    // The capture stamp sits at the top-left corner of the client area,
    // above everything, and shows only during a capture.
    if (QWidget *stamp = m_pad->Label2[17]) {
        // Read before the move to the new parent, because setParent hides a widget; the state is
        // put back afterwards.
        const bool shown = common::vb::visible(stamp);
        stamp->setParent(m_pad->picClientArea);
        common::vb::move(stamp, 0, 0);
        common::vb::setVisible(stamp, shown);
        stamp->raise();
    }
}

MenuWindow::~MenuWindow()
{
    // The About window goes while the menus still exist, since its destroyed signal runs a handler
    // that touches mAbout.
    delete m_about;
}

// Creates mTools3 for the fields, mTools2 for the body, mTools for the general commands and
// mnuCopy for the picture. The aboutToShow connections matter: they run before a menu appears, so
// its items match the selection of that moment. In the copy calls false stands for the field in
// MenuField and true for the body.
void MenuWindow::buildMenus()
{
    mTools3 = new QMenu(QStringLiteral("Tools3"), this);
    mTools3->setObjectName(QStringLiteral("mTools3"));
    mcopy2 = item(mTools3, "mcopy2", QStringLiteral("Copy Selected"));
    mcopyall2 = item(mTools3, "mcopyall2", QStringLiteral("Copy All"));
    connect(mTools3, &QMenu::aboutToShow, this, &MenuWindow::mTools3_Click);
    connect(mcopy2, &QAction::triggered, this, [this] { m_pad->pCopy(false); });
    connect(mcopyall2, &QAction::triggered, this, [this] {
        // pCopy comes second because it works on the selection made here; the box stays selected
        // afterwards.
        pSelectAll(false);
        m_pad->pCopy(false);
    });

    mTools2 = new QMenu(QStringLiteral("Tools2"), this);
    mTools2->setObjectName(QStringLiteral("mTools2"));
    mFind = item(mTools2, "mFind", QStringLiteral("Find"));
    mnuL3 = separator(mTools2, "mnuL3");
    mcopy = item(mTools2, "mcopy", QStringLiteral("Copy Selected"));
    mcopyall = item(mTools2, "mcopyall", QStringLiteral("Copy All"));
    mnuL4 = separator(mTools2, "mnuL4");
    mSaveas2 = item(mTools2, "mSaveas2", QStringLiteral("Save as txt file in ownfolder"));
    mSaveas = item(mTools2, "mSaveas", QStringLiteral("Save as"));
    connect(mTools2, &QMenu::aboutToShow, this, &MenuWindow::mTools2_Click);
    connect(mFind, &QAction::triggered, this, &MenuWindow::mFind_Click);
    connect(mcopy, &QAction::triggered, this, [this] { m_pad->pCopy(true); });
    connect(mcopyall, &QAction::triggered, this, [this] {
        pSelectAll(true);
        m_pad->pCopy(true);
    });
    connect(mSaveas2, &QAction::triggered, this, &MenuWindow::mSaveas2_Click);
    connect(mSaveas, &QAction::triggered, this, &MenuWindow::mSaveas_Click);

    mTools = new QMenu(QStringLiteral("Tools"), this);
    mTools->setObjectName(QStringLiteral("mTools"));
    mArrange = item(mTools, "mArrange", QStringLiteral("Vuduzor Database"));
    // An ordinary item drawn as a line, with no command connected to it.
    mnuL1 = item(mTools, "mnuL1", QStringLiteral("_____________"));
    mHelp = item(mTools, "mHelp", state().plain ? QStringLiteral("Help           (F1)") : QStringLiteral("Help"));
    mAbout = item(mTools, "mAbout", QStringLiteral("About"));
    mScrinshot = item(mTools, "mScrinshot", QStringLiteral("Form cupture(save in own folder)"));
    mLedit = item(mTools, "mLedit", QStringLiteral("Last Edition"));
    mnuExit = item(mTools, "mnuExit", QStringLiteral("Exit"));
    connect(mArrange, &QAction::triggered, this, &MenuWindow::mArrange_Click);
    connect(mHelp, &QAction::triggered, this, &MenuWindow::mHelp_Click);
    connect(mAbout, &QAction::triggered, this, &MenuWindow::mAbout_Click);
    connect(mScrinshot, &QAction::triggered, this, &MenuWindow::pHide);
    connect(mLedit, &QAction::triggered, this, &MenuWindow::mLedit_Click);
    connect(mnuExit, &QAction::triggered, this, &MenuWindow::mnuExit_Click);

    mnuCopy = new QMenu(QStringLiteral("Copy"), this);
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    mnuCpicture = item(mnuCopy, "mnuCpicture", QStringLiteral("Save the picture as"));
    connect(mnuCpicture, &QAction::triggered, this, &MenuWindow::mnuCpicture_Click);
}

// --- pop-ups ---

void MenuWindow::popupField(const QPoint &pos)
{
    // popup returns at once, without waiting for a choice; the command arrives later through the
    // triggered signal.
    mTools3->popup(pos);
}

void MenuWindow::popupBody(const QPoint &pos, bool saveAsVisible)
{
    // Sets visibility only; whether the item is enabled is decided in mTools2_Click, just before
    // the menu shows.
    mSaveas2->setVisible(saveAsVisible);
    mTools2->popup(pos);
}

void MenuWindow::popupPicture(const QPoint &pos)
{
    mnuCopy->popup(pos);
}

void MenuWindow::setNavItemsEnabled(bool on)
{
    mScrinshot->setEnabled(on);
    mLedit->setEnabled(on);
}

void MenuWindow::cmbFolder_Click()
{
    // The capture item is hidden when the setting is "1"; with other text, or none, the comparison
    // is not 0 and the item shows.
    popupTools(QCursor::pos(), core::setting(keys::FCupauto).compare(QLatin1String("1"), Qt::CaseInsensitive) != 0);
}

void MenuWindow::popupTools(const QPoint &pos, bool captureVisible)
{
    mScrinshot->setVisible(captureVisible);
    mTools->popup(pos);
}

void MenuWindow::mTools3_Click()
{
    mcopy2->setEnabled(true);
    mcopyall2->setEnabled(true);
    const int i = m_pad->MenuField;
    // MenuField is checked against 0 to 16 before it is used as an index. A number outside that
    // range gives no box, and both items end up disabled.
    const common::TextBox *box = i >= 0 && i <= 16 ? m_pad->txt[size_t(i)] : nullptr;
    if (!box || box->selText().isEmpty())
        mcopy2->setEnabled(false);
    if (!box || box->text().isEmpty())
        mcopyall2->setEnabled(false);
}

void MenuWindow::mTools2_Click()
{
    m_pad->pFR(true);
    // Enabled state lasts from one pop-up to the next, so the items are switched on before the
    // tests below switch some off. mFind is left out because its state follows the find window and
    // not the text.
    for (QAction *a : {mSaveas, mSaveas2, mcopy, mcopyall})
        a->setEnabled(true);
    const common::TextBox *body = m_pad->txtMain[0];
    if (body->selText().isEmpty())
        mcopy->setEnabled(false);
    if (body->text().isEmpty()) {
        mcopyall->setEnabled(false);
        mSaveas->setEnabled(false);
        mSaveas2->setEnabled(false);
    }
}

// Selects the whole body when xx is true, else the field in MenuField, and moves the focus there.
// Without a valid field it does nothing.
void MenuWindow::pSelectAll(bool xx)
{
    const int i = m_pad->MenuField;
    common::TextBox *box = xx ? m_pad->txtMain[0] : (i >= 0 && i <= 16 ? m_pad->txt[size_t(i)] : nullptr);
    if (!box)
        return;
    box->selectAll();
    box->setFocus();
}

// --- commands ---

void MenuWindow::mFind_Click()
{
    // The callback is empty until something has been plugged in.
    if (!find.open)
        return;
    find.open();
    mFind->setEnabled(false);
}

void MenuWindow::reportUnexpected(int number, const QString &description)
{
    const plat::RuntimeError e =
        description.isEmpty() ? plat::RuntimeError(number) : plat::RuntimeError(number, description);
    plat::msgBox(e.unexpectedMessage());
}

// Saves the shown body as a text file. A name that was saved to stays in m_cdFileName and is
// offered next time; a cancel or an error clears it.
void MenuWindow::mSaveas_Click()
{
    try {
        // The dialog adds the extension before it asks about replacing a file.
        const QString name = askSaveAs(QStringLiteral("Save File As"), QStringLiteral("Files (*.txt) |*.txt"),
                                       m_cdFileName, m_pad, QStringLiteral("txt"));
        if (!name.isEmpty()) {
            m_cdFileName = name;
            common::SaveText(name, textFileContent(m_pad->txtMain[0]->text()));
        }
    } catch (const plat::RuntimeError &e) {
        if (e.number() != plat::ErrCancel)
            plat::msgBox(e.unexpectedMessage());
        m_cdFileName.clear();
    }
}

// Picks the dialog filter from the picture's extension. All lower or all upper case matches in
// either mode, mixed case just with ignoreCase: ".JPG" gives *.jpg, while ".Jpg" gives *.jpg with
// ignoreCase and falls through to *.jpeg without it.
QString MenuWindow::pictureFilter(const QString &photoExt, bool ignoreCase)
{
    static const char *const exts[] = {"bmp", "gif", "ico", "wmf", "jpg"};
    for (const char *e : exts) {
        const QString lower = QLatin1Char('.') + QLatin1String(e);
        if (photoExt == lower || photoExt == lower.toUpper() ||
            (ignoreCase && photoExt.compare(lower, Qt::CaseInsensitive) == 0))
            return QStringLiteral("Record Files(*.%1)|*.%1").arg(QLatin1String(e));
    }
    return QStringLiteral("Record Files(*.jpeg)|*.jpeg");
}

// Copies the shown record's picture file to a chosen place. The source is read completely before
// the target is written, so a failed read leaves an existing target as it was.
void MenuWindow::mnuCpicture_Click()
{
    try {
        const QString name = askSaveAs(QStringLiteral("SAVE THE PICTURE AS"),
                                       pictureFilter(m_pad->PhotoExt, state().plain), m_cdFileName, m_pad);
        if (name.isEmpty())
            return;
        m_cdFileName = name;
        const QString title = m_pad->txt[0]->text();
        const QString source = m_pad->shownPaths().pictureFile(title, m_pad->PhotoExt);
        if (source.isEmpty() || !QFileInfo(source).isFile()) {
            // With no path from pictureFile the message shows a composed one: title "Cat" and
            // extension ".jpg" give Cat/Cat.jpg below the records root.
            const QString shown = source.isEmpty() ? state().paths.recordsRoot() + QLatin1Char('/') + title +
                                                         QLatin1Char('/') + title + m_pad->PhotoExt
                                                   : source;
            plat::msgBox(shown + QLatin1String(" does not exist!"), plat::vbExclamation,
                         QStringLiteral("Source File Missing"), m_pad);
            return;
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw plat::RuntimeError(plat::ErrPermissionDenied);
        const QByteArray bytes = in.readAll();
        // readAll has no error result of its own and may return part of the file, so the file's
        // error state has to be asked.
        if (in.error() != QFileDevice::NoError)
            throw plat::RuntimeError(plat::ErrPathFileAccess);
        int error = 0;
        // A failed write is told here and not thrown, so the catch below adds no second message.
        if (!plat::writeFileAtomic(name, bytes, &error))
            plat::tellFailedWrite(plat::writeErrorMessage(name, error)); // the file and the cause
        m_cdFileName.clear();
    } catch (const plat::RuntimeError &e) {
        if (e.number() != plat::ErrCancel)
            plat::msgBox(e.unexpectedMessage());
        m_cdFileName.clear();
    }
}

// Rearranges a stamp by fixed positions: "2024-03-05 14:07:09" becomes "05.03.2024  (14:07:09)".
// Parts missing from a short text come out empty, so an empty one gives "..  ()".
QString MenuWindow::lastEditionText(const QString &s)
{
    return s.mid(8, 2) + QLatin1Char('.') + s.mid(5, 2) + QLatin1Char('.') + s.left(4) + QLatin1String("  (") +
           s.mid(11, 8) + QLatin1Char(')');
}

void MenuWindow::mLedit_Click()
{
    plat::msgBox(lastEditionText(m_pad->RecordExtras[rec::ExtraLastEdit]), plat::vbInformation,
                 QStringLiteral("The latest edition of the records:"), m_pad);
}

bool MenuWindow::startOrReport(const QString &program)
{
    if (plat::startProgram(program))
        return true;
    // The cause is worked out after the failed start: a program that exists could not be run,
    // otherwise it was not found. The empty description selects the standard text for that number.
    reportUnexpected(QFileInfo::exists(program) ? plat::ErrPathFileAccess : plat::ErrFileNotFound, QString());
    return false;
}

void MenuWindow::mArrange_Click()
{
    // The plain window hands over the place where it stands now. The designer
    // learns it only from the settings file: one that cannot take it is told
    // and the designer is not started.
    const qint64 top = state().plain ? plat::pixelsToTwips(m_pad->y()) : m_pad->Place.top;
    const qint64 left = state().plain ? plat::pixelsToTwips(m_pad->x()) : m_pad->Place.left;
    if (!common::writeSettingsOrTell(state().settingsFile(), {{keys::LO, QStringLiteral("68")},
                                                              {keys::FTop, QString::number(top)},
                                                              {keys::FLeft, QString::number(left)}}))
        return;
    // The record window closes only when the layout designer has started.
    if (startOrReport(state().paths.resourceFolder() + QLatin1String("/Vuduzor")))
        m_pad->close();
}

void MenuWindow::mHelp_Click()
{
    // The plain mode names the help program's path in its error message; the other mode leaves
    // start and message to startOrReport.
    if (state().plain) { // the install folder as it is recorded now
        if (!common::LaunchHelp())
            reportUnexpected(plat::ErrFileNotFound,
                             plat::errorText(plat::ErrFileNotFound) + QLatin1String(": ") + common::HelpProgramPath());
        return;
    }
    startOrReport(state().productFolder + QLatin1String("/Helpview"));
}

void MenuWindow::mAbout_Click()
{
    mAbout->setEnabled(false);
    delete m_about;
    m_about = new common::ui::About(this);
    connect(m_about, &common::ui::About::gone, this, [this] { mAbout->setEnabled(true); });
    // Covers an About window that is deleted without sending gone, so the menu item cannot stay
    // disabled after it.
    connect(m_about, &QObject::destroyed, this, [this] { mAbout->setEnabled(true); });
    m_about->show();
    m_about->Timer1.start();
    m_about->Timer3.start();
}

void MenuWindow::mnuExit_Click()
{
    // Goes through the record window's close event, so whatever it does or refuses at closing
    // applies here too.
    m_pad->close();
}

} // namespace shell
