/*
 * Hands a file to the desktop's program for its type and shows a message when nothing took it. A
 * handler set through setOpenWithHandler replaces the whole desktop path, the xdg-mime query
 * included.
 */
#include "common/openfile.h"

#include "platform/dialogs.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace common {

namespace {

std::function<bool(const QString &)> g_handler;

// The desktop's program for the file's type, asked from xdg-mime; an empty
// answer means there is none.
bool hasAssociation(const QString &path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true; // cannot tell: let xdg-open try
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Also false when xdg-mime could not be started. Either way the answer is unknown, and
    // xdg-open still gets its try.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

bool openWithDesktop(const QString &path)
{
    if (!hasAssociation(path))
        return false;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // True means only that xdg-open was started; whether it then opens the file is not seen here.
    return !xdgOpen.isEmpty() && QProcess::startDetached(xdgOpen, {path});
}

} // namespace

void OpenWithAssociation(const QString &path)
{
    const bool opened = g_handler ? g_handler(path) : openWithDesktop(path);
    if (!opened)
        plat::msgBox(QStringLiteral("Unkwown filetype."), plat::vbInformation, QStringLiteral("Info"));
}

// An empty function brings the desktop path back.
void setOpenWithHandler(std::function<bool(const QString &)> handler)
{
    g_handler = std::move(handler);
}

} // namespace common
