#include "skintools/zip/statuswindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/roundcorners.h"
#include "common/ui/windowhelpers.h"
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

#include <filesystem>
#include <system_error>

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
        putBackOldSkin();
    m_ended = true;
    emit ended();
}

void StatusWindow::requestEnd()
{
    end();
}

void StatusWindow::putBackOldSkin()
{
    if (m_backupFolder.isEmpty())
        return;
    if (!m_zipSkinFolder.isEmpty() && folderEntryExists(m_zipSkinFolder))
        plat::removeTree(m_zipSkinFolder, m_programFolder + QLatin1String("/Skins"));
    restoreBackup();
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
        unzip.beforeReplaceQuestion = [this] {
            setBackColor(plat::colorFromValue(0x00C0E0FF));
            setCaption(QStringLiteral("Unsuccessful !"));
            SizeStatusWindow();
        };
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
            m_backupFolder = putAsideFolder;
            if (!QDir().rename(m_zipSkinFolder, m_backupFolder) || !QDir().mkdir(m_zipSkinFolder)) {
                restoreBackup();
                end();
                return;
            }
            reached(InstallStep::PutAside);
        }
        unzip.ZipFileName = zipPath;
        unzip.ExtractDir = m_zipSkinFolder + QLatin1Char('/');
        const int unzipResult = unzip.Unzip();
        if (unzipResult != 0)
            plat::msgBox(unzip.GetLastMessage());
        reached(InstallStep::Extracted);

        // The folder holds only what the zip brought: the ten skin files are
        // counted there, so an old skin's files never make up for a zip that
        // failed or lacks them. Skipped entries (links, unusable names) still
        // let the rest of the zip count.
        const skinzip::SkinFileCount count = skinzip::countSkinFiles(m_zipSkinFolder);
        m_skinFileCount = count.count;
        if (unzipResult <= plat::zip::Warning && count.complete()) {
            keepOldSkinExtras();
            reached(InstallStep::Copied);
            // The put-aside copy of an accepted install is never put back:
            // it takes a name of its own before the new skin becomes current,
            // so that a kill while it is deleted cannot bring back a part of it.
            if (!retireBackup())
                throw plat::RuntimeError(plat::ErrPathFileAccess);
            reached(InstallStep::Retired);
            setBackColor(plat::colorFromValue(0x00FFFFC0));
            setCaption(QStringLiteral("The zip file: (") + m_zipSkinName + QStringLiteral(".zip)\r\n") +
                       QStringLiteral("successfully placed in skin list!"));
            SizeStatusWindow();
            common::writeSetting(m_sharedIniPath, keys::Skinn, m_zipSkinName);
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
    } catch (...) {
        end();
    }
}

void StatusWindow::keepOldSkinExtras()
{
    // The old skin's files that the zip did not bring (its button pictures,
    // for example) stay with the new skin; the ten skin files are all the
    // zip's.
    if (m_backupFolder.isEmpty())
        return;
    const QStringList files = QDir(m_backupFolder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : files) {
        const QString from = m_backupFolder + QLatin1Char('/') + f;
        const QString to = m_zipSkinFolder + QLatin1Char('/') + f;
        if (!QFileInfo(from).isSymLink() && !skinzip::isSkinFileName(f) && !folderEntryExists(to))
            QFile::copy(from, to);
    }
}

void StatusWindow::reached(InstallStep step)
{
    if (atStep)
        atStep(step);
}

bool StatusWindow::clearLeftovers(const QString &skinsFolder)
{
    // The put-aside copy of an accepted install left by a killed run is
    // deleted, however much of it is left.
    if (folderEntryExists(m_retiredFolder)) {
        const QFileInfo retired(m_retiredFolder);
        if (retired.isDir() && !retired.isSymLink())
            plat::removeTree(m_retiredFolder, skinsFolder);
        else
            plat::removeFile(m_retiredFolder, skinsFolder);
    }
    // A put-aside skin left by a run that was killed before its install was
    // accepted is the skin as it was before: it goes back in place of what
    // that install left.
    const QFileInfo left(m_backupFolder);
    if (left.isDir() && !left.isSymLink()) {
        putBackOldSkin();
        if (folderEntryExists(m_backupFolder)) {
            plat::msgBox(m_backupFolder + QStringLiteral(" holds the skin as it was before an earlier install "
                                                         "and cannot be put back. Nothing was installed."),
                         plat::vbExclamation);
            return false;
        }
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
        restoreBackup();
        end();
        return;
    }
    ReportRejectedSkin();
}

bool StatusWindow::retireBackup()
{
    if (m_backupFolder.isEmpty())
        return true;
    if (!QDir().rename(m_backupFolder, m_retiredFolder))
        return false;
    m_backupFolder.clear();
    return true;
}

void StatusWindow::dropBackup()
{
    if (!folderEntryExists(m_retiredFolder))
        return;
    reached(InstallStep::RemovingOld);
    plat::removeTree(m_retiredFolder, m_programFolder + QLatin1String("/Skins"));
}

bool StatusWindow::restoreBackup()
{
    if (m_backupFolder.isEmpty())
        return true;
    if (folderEntryExists(m_zipSkinFolder) && !QDir(m_zipSkinFolder).isEmpty())
        return false;
    QDir().rmdir(m_zipSkinFolder);
    const bool ok = QDir().rename(m_backupFolder, m_zipSkinFolder);
    if (ok)
        m_backupFolder.clear();
    return ok;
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
