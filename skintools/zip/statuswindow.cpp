#include "skintools/zip/statuswindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/roundcorners.h"
#include "common/ui/windowhelpers.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/safepath.h"
#include "platform/units.h"
#include "platform/zip/unzip.h"
#include "skintools/zip/skinfolder.h"
#include "skintools/zip/unzipjob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace keys = common::keys;

namespace skinzip {

namespace {

int screenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return plat::pixelsToTwips(screen ? screen->geometry().width() : 0);
}

bool folderEntryExists(const QString &path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path.toStdString(), ec));
}

// Renames the entry source to target, where nothing may stand: one rename,
// never a copy; a link moves as a link, also one whose target is gone.
// Returns 0, or the errno of the failure (EEXIST: something stands at
// target).
int renameEntry(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty())
        return EINVAL;
    if (folderEntryExists(target))
        return EEXIST;
    const QByteArray s = QFile::encodeName(source), t = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, s.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace rename: the check above stands.
    return ::rename(s.constData(), t.constData()) == 0 ? 0 : errno;
}

// Moves the entry name of folder from into folder to, as renameEntry.
int moveEntry(const QString &from, const QString &to, const QString &name)
{
    return renameEntry(plat::childPath(from, name), plat::childPath(to, name));
}

bool writable(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

// What refused a move of the entry name from folder from into folder to
// (error from renameEntry), to be named with the cause: a folder not to be
// written (the one the entry leaves first, as the system checks them), the
// folder it goes into when that has no room, else the entry itself.
QString refusedMoveBy(const QString &from, const QString &to, const QString &name, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        if (!writable(from))
            return from;
        if (!writable(to))
            return to;
        break;
    case ENOSPC:
    case EDQUOT:
    case EMLINK:
        return to;
    default:
        break;
    }
    return plat::childPath(from, name);
}

QString cannotKeep(const QString &name, const QString &skinName)
{
    return QStringLiteral("The file or folder ") + name + QStringLiteral(" of the skin (") + skinName +
           QStringLiteral(") cannot be kept beside the zip's files. Nothing was installed.");
}

// The system's line break, shown by a label as one line break.
QString forLabel(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

StatusWindow::StatusWindow(const QString &programFolder, std::function<bool(const QString &)> openFolder,
                           QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_programFolder(programFolder),
      m_sharedIniPath(programFolder + QLatin1String("/Morvane.INI")),
      m_openFolder(openFolder ? std::move(openFolder) : std::function<bool(const QString &)>(plat::openWithDesktop))
{
    setObjectName(QStringLiteral("FormZ"));
    setAutoFillBackground(true);
    setBackColor(plat::colorFromValue(0x00E0E0E0));
    resize(plat::twipsToPixels(6000), plat::twipsToPixels(2025));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 24, false, false));
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, plat::colorFromValue(0x0000C000));
    Label1->setPalette(lp);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->move(plat::twipsToPixels(720), plat::twipsToPixels(600));
    setCaption(QStringLiteral("Unzip proccess start!"));

    bEnd = new QPushButton(QStringLiteral("Exit"), this);
    bEnd->setObjectName(QStringLiteral("bEnd"));
    bEnd->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 12, false, false));
    QPalette bp = bEnd->palette();
    bp.setColor(QPalette::Button, plat::colorFromValue(0x00C0FFFF));
    bEnd->setPalette(bp);
    common::ui::placeInTwips(bEnd, 2400, 2040, 1215, 495);
    connect(bEnd, &QPushButton::clicked, this, &StatusWindow::end);

    const auto makeTimer = [this](const char *name, int interval, void (StatusWindow::*tick)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        return t;
    };
    Timer1 = makeTimer("Timer1", 789, &StatusWindow::onTimer1);
    Timer2 = makeTimer("Timer2", 300, &StatusWindow::onTimer2);
    Timer3 = makeTimer("Timer3", 5500, &StatusWindow::onTimer3);

    common::ui::MakeTopmost(this);
    roundCorners();
    Timer1->start();
}

void StatusWindow::end()
{
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    if (m_ended)
        return;
    if (m_installing) {
        // A message of the install is open: the install finishes first.
        m_endWanted = true;
        return;
    }
    // Ending while a rejected zip still stands in the old skin's place puts
    // the old skin back first.
    if (!m_installAccepted)
        putBackOldSkin(QStringLiteral("this"));
    m_ended = true;
    emit ended();
}

void StatusWindow::requestEnd()
{
    end();
}

bool StatusWindow::putBackOldSkin(const QString &whichInstall)
{
    if (m_backupFolder.isEmpty())
        return true;
    // The old skin lies put aside (m_backupFolder is set only then): what
    // stands in its place is a folder an install made.
    if (!m_zipSkinFolder.isEmpty() && folderEntryExists(m_zipSkinFolder))
        plat::removeTree(m_zipSkinFolder, m_programFolder + QLatin1String("/Skins"));
    const int error = restoreBackup();
    if (error == 0)
        return true;
    // It stays where it was put aside, whole, for the next install of that
    // name to put back.
    failedWrite(m_backupFolder + QStringLiteral(" holds the skin as it was before ") + whichInstall +
                QStringLiteral(" install and cannot be put back. Nothing was installed.\r\n") +
                plat::writeErrorMessage(m_zipSkinFolder, error));
    m_backupFolder.clear();
    return false;
}

void StatusWindow::showFailure()
{
    setBackColor(plat::colorFromValue(0x00C0E0FF));
    setCaption(QStringLiteral("Unsuccessful !"));
    SizeStatusWindow();
}

void StatusWindow::failedWrite(const QString &text)
{
    showFailure();
    plat::tellFailedWrite(text, plat::vbCritical);
}

void StatusWindow::setBackColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void StatusWindow::setCaption(const QString &text)
{
    Label1->setText(forLabel(text));
    Label1->adjustSize();
}

void StatusWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    roundCorners();
}

void StatusWindow::roundCorners()
{
    common::ui::RoundCorners(this);
}

void StatusWindow::SizeStatusWindow()
{
    const int widthTwips = plat::pixelsToTwips(Label1->width()) + 1440;
    const int leftTwips = (screenWidthTwips() - widthTwips) / 2;
    setGeometry(plat::twipsToPixels(leftTwips), plat::twipsToPixels(78), plat::twipsToPixels(widthTwips), height());
}

void StatusWindow::onTimer1()
{
    Timer1->stop();
    common::ui::MakeTopmost(this);
    Timer2->start();
    InstallSkinZip();
}

void StatusWindow::onTimer2()
{
    Timer2->stop();
    common::ui::MakeTopmost(this);
    SizeStatusWindow();
    roundCorners();
    Label1->move((width() - Label1->width()) / 2, Label1->y());
}

void StatusWindow::onTimer3()
{
    Timer3->stop();
    if (m_installAccepted)
        end();
    else
        RemoveRejectedSkin();
}

void StatusWindow::InstallSkinZip()
{
    m_installing = true;
    installSkinZip();
    m_installing = false;
    if (m_endWanted && !m_ended)
        end();
}

void StatusWindow::installSkinZip()
{
    try {
        UnzipJob unzip;
        unzip.beforeReplaceQuestion = [this] { showFailure(); };
        unzip.afterReplaceRefused = [this] { setCaption(QString()); };

        m_zipSkinName = common::readSetting(m_sharedIniPath, keys::ZF1);
        const QString zipPath = common::readSetting(m_sharedIniPath, keys::ZF2);
        const QString skinsFolder = m_programFolder + QLatin1String("/Skins");
        if (!skinzip::isUsableSkinName(m_zipSkinName)) {
            // The name would not give a folder of its own under Skins/:
            // nothing is extracted and nothing is deleted.
            m_zipSkinFolder.clear();
            plat::msgBox(QStringLiteral("The skin name (") + m_zipSkinName +
                             QStringLiteral(") cannot be used as a folder name. Nothing was installed."),
                         plat::vbExclamation);
            end();
            return;
        }
        m_zipSkinFolder = plat::childPath(skinsFolder, m_zipSkinName);
        // Installing over a skin of that name puts the old skin aside first
        // and extracts into a fresh folder, so that a rejected zip never costs
        // the skin that was there: it comes back as it was.
        const QString putAsideFolder =
            skinsFolder + QLatin1String("/.") + m_zipSkinName + QLatin1String(".before-install");
        m_backupFolder = putAsideFolder;
        m_retiredFolder = skinsFolder + QLatin1String("/.") + m_zipSkinName + QLatin1String(".being-deleted");
        if (!clearLeftovers(skinsFolder)) {
            m_backupFolder.clear();
            m_zipSkinFolder.clear();
            end();
            return;
        }
        m_backupFolder.clear();
        const QFileInfo existing(m_zipSkinFolder);
        if (existing.isDir() && !existing.isSymLink()) {
            // Until the old skin has its put-aside name, nothing of it is
            // touched: a rename that fails leaves it where it is.
            if (const int error = renameEntry(m_zipSkinFolder, putAsideFolder)) {
                failedWrite(plat::writeErrorMessage(m_zipSkinFolder, error));
                end();
                return;
            }
            m_backupFolder = putAsideFolder;
            if (::mkdir(QFile::encodeName(m_zipSkinFolder).constData(), 0777) != 0) {
                const int error = errno;
                failedWrite(plat::writeErrorMessage(m_zipSkinFolder, error));
                putBackOldSkin(QStringLiteral("this"));
                end();
                return;
            }
            reached(InstallStep::PutAside);
        }
        const bool overOldSkin = !m_backupFolder.isEmpty();
        unzip.ZipFileName = zipPath;
        unzip.ExtractDir = m_zipSkinFolder + QLatin1Char('/');
        const int unzipResult = unzip.Unzip();
        if (unzipResult == plat::zip::WriteFailed) {
            // A disk that does not take the zip's files (full, or no rights)
            // is no fault of the zip: the failed write is told, and what the
            // install made goes, the old skin back in its place.
            failedWrite(plat::writeErrorMessage(unzip.FailedWritePath(), unzip.FailedWriteError()));
            if (overOldSkin)
                putBackOldSkin(QStringLiteral("this"));
            else
                plat::removeTree(m_zipSkinFolder, skinsFolder);
            end();
            return;
        }
        if (unzipResult != 0)
            plat::msgBox(unzip.GetLastMessage());
        reached(InstallStep::Extracted);

        // The folder holds only what the zip brought. A skin is kept when the
        // zip went through, brought at least one of the skin files, and the
        // folder then holds the ten: over a skin of that name, with the old
        // files and folders the zip does not replace. An old skin never makes
        // up for a zip that failed or brought no skin file. Skipped entries
        // (links, unusable names) still let the rest of the zip count.
        const skinzip::SkinFileCount fromZip = skinzip::countSkinFiles(m_zipSkinFolder);
        m_skinFileCount = fromZip.count;
        bool accepted = unzipResult <= plat::zip::Warning && fromZip.count > 0;
        skinzip::KeptEntries kept;
        if (accepted && !m_backupFolder.isEmpty()) {
            kept = skinzip::planKeptEntries(m_backupFolder, m_zipSkinFolder);
            m_skinFileCount = kept.after.count;
            if (!kept.clashes.isEmpty()) {
                plat::msgBox(cannotKeep(kept.clashes.front(), m_zipSkinName), plat::vbExclamation);
                accepted = false;
            }
        }
        accepted = accepted && (m_backupFolder.isEmpty() ? fromZip : kept.after).complete();
        if (accepted && overOldSkin) {
            // The put-aside skin of an accepted install is never put back:
            // it takes a name of its own before anything of it moves, so that
            // a run killed from here on finishes the install the next time.
            if (const int error = retireBackup()) {
                failedWrite(plat::writeErrorMessage(m_backupFolder, error));
                putBackOldSkin(QStringLiteral("this"));
                end();
                return;
            }
            reached(InstallStep::Retired);
            const KeepOutcome outcome = keepOldSkin(kept.keep);
            if (outcome == KeepOutcome::Failed) {
                end();
                return;
            }
            accepted = outcome == KeepOutcome::Kept;
        }
        if (accepted) {
            reached(InstallStep::OldKept);
            // The skin is placed only once Skinn names it: a settings file
            // that cannot take it (a full disk) is told with its cause, and
            // the install is taken back, so that the same install goes
            // through once there is room.
            int error = 0;
            if (!common::writeSettings(m_sharedIniPath, {{keys::Skinn, m_zipSkinName}}, &error)) {
                failedWrite(plat::writeErrorMessage(m_sharedIniPath, error));
                withdrawInstall(overOldSkin, kept.keep);
                end();
                return;
            }
            setBackColor(plat::colorFromValue(0x00FFFFC0));
            setCaption(QStringLiteral("The zip file: (") + m_zipSkinName + QStringLiteral(".zip)\r\n") +
                       QStringLiteral("successfully placed in skin list!"));
            SizeStatusWindow();
            m_installAccepted = true;
            reached(InstallStep::MadeCurrent);
            dropBackup();
        } else {
            setBackColor(plat::colorFromValue(0x00C0E0FF));
            setCaption(QStringLiteral("The zip file: (") + m_zipSkinName + QStringLiteral(".zip)\r\n") +
                       QStringLiteral("is not correct!"));
            SizeStatusWindow();
            m_installAccepted = false;
        }
        bEnd->move(plat::twipsToPixels((plat::pixelsToTwips(width()) - 1215) / 2), bEnd->y());
        resize(width(), plat::twipsToPixels(2655));
        Timer3->start();
    } catch (const InstallAbandoned &) {
        throw;
    } catch (const plat::RuntimeError &e) {
        // A folder of the skins that cannot be read is told with its cause,
        // and the old skin goes back in its place. Where the unzip made no
        // folder (its own message told why), the install just ends.
        if (e.number() != plat::ErrPathNotFound)
            failedWrite(e.unexpectedMessage());
        end();
    } catch (...) {
        end();
    }
}

StatusWindow::KeepOutcome StatusWindow::keepOldSkin(const QStringList &names)
{
    // The old skin's files and folders that the zip does not replace (its
    // button pictures, a folder of its own) move whole beside the zip's
    // files: a rename in the same folder, which needs no room on the disk.
    // One that cannot move refuses the install: what moved goes back, and
    // the old skin is put aside again to be put back. Something of its name
    // in the new folder refuses it by rule; any other failure of the move is
    // a failed write, told with its cause, and the old skin goes back now.
    QStringList moved;
    for (const QString &name : names) {
        const int error = moveEntry(m_retiredFolder, m_zipSkinFolder, name);
        if (error == 0) {
            moved.append(name);
            continue;
        }
        if (error == EEXIST) {
            plat::msgBox(cannotKeep(name, m_zipSkinName), plat::vbExclamation);
            return putOldSkinAsideAgain(moved) ? KeepOutcome::Refused : KeepOutcome::Failed;
        }
        failedWrite(cannotKeep(name, m_zipSkinName) + QStringLiteral("\r\n") +
                    plat::writeErrorMessage(refusedMoveBy(m_retiredFolder, m_zipSkinFolder, name, error), error));
        if (putOldSkinAsideAgain(moved))
            putBackOldSkin(QStringLiteral("this"));
        return KeepOutcome::Failed;
    }
    const skinzip::SkinFileCount now = skinzip::countSkinFiles(m_zipSkinFolder);
    m_skinFileCount = now.count;
    if (now.complete())
        return KeepOutcome::Kept;
    return putOldSkinAsideAgain(moved) ? KeepOutcome::Refused : KeepOutcome::Failed;
}

bool StatusWindow::putOldSkinAsideAgain(const QStringList &moved)
{
    // What cannot go back is told, and left as it stands: nothing of the old
    // skin is deleted now.
    const auto leftAsItStands = [this](const QString &path, int error) {
        failedWrite(plat::writeErrorMessage(path, error));
        m_zipSkinFolder.clear();
        return false;
    };
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        if (const int error = moveEntry(m_zipSkinFolder, m_retiredFolder, *it))
            return leftAsItStands(plat::childPath(m_zipSkinFolder, *it), error);
    const QString putAside =
        m_programFolder + QLatin1String("/Skins/.") + m_zipSkinName + QLatin1String(".before-install");
    if (const int error = renameEntry(m_retiredFolder, putAside))
        return leftAsItStands(m_retiredFolder, error);
    m_backupFolder = putAside;
    return true;
}

void StatusWindow::withdrawInstall(bool overOldSkin, const QStringList &kept)
{
    // Over a skin of that name the old one gets back what it lent the new
    // one and takes its place again; a skin new by that name goes.
    if (overOldSkin) {
        if (putOldSkinAsideAgain(kept))
            putBackOldSkin(QStringLiteral("this"));
    } else {
        plat::removeTree(m_zipSkinFolder, m_programFolder + QLatin1String("/Skins"));
    }
}

int StatusWindow::finishKeeping(QString *failedPath, bool *deleting)
{
    // An accepted install killed before its end: what it was to keep of the
    // old skin moves into the skin of that name now, the rest is deleted. With
    // the new skin gone, the old one takes its place whole.
    const QString skinsFolder = m_programFolder + QLatin1String("/Skins");
    int error = 0;
    *failedPath = m_retiredFolder;
    *deleting = true;
    const QFileInfo retired(m_retiredFolder);
    if (!retired.isDir() || retired.isSymLink())
        return ::unlink(QFile::encodeName(m_retiredFolder).constData()) == 0 ? 0 : errno;
    *deleting = false;
    if (!folderEntryExists(m_zipSkinFolder)) {
        if ((error = renameEntry(m_retiredFolder, m_zipSkinFolder)) != 0)
            *failedPath = refusedMoveBy(skinsFolder, skinsFolder, retired.fileName(), error);
        return error;
    }
    const QFileInfo skin(m_zipSkinFolder);
    if (!skin.isDir() || skin.isSymLink())
        return RefusedByRule;
    const skinzip::KeptEntries kept = skinzip::planKeptEntries(m_retiredFolder, m_zipSkinFolder);
    if (!kept.clashes.isEmpty())
        return RefusedByRule;
    for (const QString &name : kept.keep) {
        if ((error = moveEntry(m_retiredFolder, m_zipSkinFolder, name)) != 0) {
            *failedPath = refusedMoveBy(m_retiredFolder, m_zipSkinFolder, name, error);
            return error;
        }
    }
    *deleting = true;
    return plat::removeTree(m_retiredFolder, skinsFolder, &error) ? 0 : error;
}

void StatusWindow::reached(InstallStep step)
{
    if (atStep)
        atStep(step);
}

bool StatusWindow::clearLeftovers(const QString &skinsFolder)
{
    // The put-aside skin of an accepted install left by a killed run gives
    // the skin what it was to keep, and the rest is deleted.
    if (folderEntryExists(m_retiredFolder)) {
        // Told as what failed: moving its files into the skin, or deleting
        // what is left of it.
        const auto unfinished = [this](const QString &what) {
            return m_retiredFolder +
                   QStringLiteral(" holds files of the skin as it was before an earlier install "
                                  "that cannot be ") +
                   what + QStringLiteral(". Nothing was installed.");
        };
        const QString notMoved = QStringLiteral("moved into it");
        QString cause;
        bool deleting = false;
        try {
            QString failedPath;
            const int error = finishKeeping(&failedPath, &deleting);
            if (error == RefusedByRule) {
                // The skin of that name stands in the way: refused by rule.
                plat::msgBox(unfinished(notMoved), plat::vbExclamation);
                return false;
            }
            if (error != 0)
                cause = plat::writeErrorMessage(failedPath, error);
        } catch (const plat::RuntimeError &e) {
            cause = e.unexpectedMessage();
        }
        if (!cause.isEmpty()) {
            failedWrite(unfinished(deleting ? QStringLiteral("deleted") : notMoved) + QStringLiteral("\r\n") + cause);
            return false;
        }
    }
    // A put-aside skin left by a run that was killed before its install was
    // accepted is the skin as it was before: it goes back in place of what
    // that install left.
    const QFileInfo left(m_backupFolder);
    if (left.isDir() && !left.isSymLink()) {
        if (!putBackOldSkin(QStringLiteral("an earlier")))
            return false;
    } else if (folderEntryExists(m_backupFolder)) {
        plat::removeFile(m_backupFolder, skinsFolder);
    }
    return true;
}

void StatusWindow::RemoveRejectedSkin()
{
    if (!m_zipSkinFolder.isEmpty() && folderEntryExists(m_zipSkinFolder))
        plat::removeTree(m_zipSkinFolder, m_programFolder + QLatin1String("/Skins"));
    if (!m_backupFolder.isEmpty() && !folderEntryExists(m_zipSkinFolder)) {
        // The old skin of that name comes back as it was.
        putBackOldSkin(QStringLiteral("this"));
        end();
        return;
    }
    ReportRejectedSkin();
}

int StatusWindow::retireBackup()
{
    if (m_backupFolder.isEmpty())
        return 0;
    if (const int error = renameEntry(m_backupFolder, m_retiredFolder))
        return error;
    m_backupFolder.clear();
    return 0;
}

void StatusWindow::dropBackup()
{
    if (!folderEntryExists(m_retiredFolder))
        return;
    reached(InstallStep::RemovingOld);
    int error = 0;
    if (plat::removeTree(m_retiredFolder, m_programFolder + QLatin1String("/Skins"), &error))
        return;
    // The install stands; what is left of the old skin keeps its put-aside
    // name, and the next install of that name deletes it.
    plat::tellFailedWrite(m_retiredFolder +
                              QStringLiteral(" holds files of the skin as it was before this install "
                                             "that cannot be deleted.\r\n") +
                              plat::writeErrorMessage(m_retiredFolder, error),
                          plat::vbExclamation);
}

int StatusWindow::restoreBackup()
{
    if (m_backupFolder.isEmpty())
        return 0;
    if (folderEntryExists(m_zipSkinFolder)) {
        // Only an empty folder gives way.
        if (!QDir(m_zipSkinFolder).isEmpty())
            return ENOTEMPTY;
        if (::rmdir(QFile::encodeName(m_zipSkinFolder).constData()) != 0)
            return errno;
    }
    if (const int error = renameEntry(m_backupFolder, m_zipSkinFolder))
        return error;
    m_backupFolder.clear();
    return 0;
}

void StatusWindow::ReportRejectedSkin()
{
    if (m_zipSkinFolder.isEmpty() || !folderEntryExists(m_zipSkinFolder)) {
        end();
        return;
    }
    setBackColor(plat::colorFromValue(0x00C0E0FF));
    setCaption(QStringLiteral("Unsuccessful !"));
    SizeStatusWindow();
    plat::msgBox(m_zipSkinFolder + QStringLiteral("The unzipped file(folder): (") + m_zipSkinName +
                     QStringLiteral(") is not for this program. You have to delete it manually"),
                 plat::vbInformation, QString());
    setCaption(QString());
    OpenSkinsFolder();
}

void StatusWindow::OpenSkinsFolder()
{
    m_openFolder(m_programFolder + QLatin1String("/Skins"));
}

StatusWindow *startSkinzip(const QString &programFolder)
{
    common::readSetting(programFolder + QLatin1String("/Morvane.INI"), keys::ImTop);
    auto *form = new StatusWindow(programFolder);
    form->SizeStatusWindow();
    form->show();
    return form;
}

} // namespace skinzip
