#include "pictavo/imagefile.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {

// The file's status, links followed; nothing when it is not there.
std::optional<struct stat> statusOf(const plat::pic::NativePath &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(path.bytes.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool isRegularFile(const plat::pic::NativePath &path)
{
    const auto st = statusOf(path);
    return st && S_ISREG(st->st_mode);
}

} // namespace

bool copyPictureFile(const plat::pic::NativePath &source, const QString &target, int *error)
{
    int failure = EIO;
    const auto failed = [&] {
        if (error)
            *error = failure;
        return false;
    };
    const int fd = ::open(source.bytes.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failed();
    QFile in;
    struct stat from {};
    if (::fstat(fd, &from) != 0 || !S_ISREG(from.st_mode) ||
        !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed();
    }
    if (const auto to = statusOf(QFileInfo(target).absoluteFilePath());
        to && to->st_dev == from.st_dev && to->st_ino == from.st_ino)
        return true; // the file itself: nothing to copy
    plat::FileReplacement out(target, plat::LinkRule::Follow);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return failed();
        if (!out.write(chunk))
            break;
    }
    if (out.commit())
        return true;
    failure = out.error();
    return failed();
}

void SaveImageAs(const plat::pic::NativePath &source, QWidget *parent)
{
    if (source.isEmpty())
        return;
    const QString shown = source.shown();
    QString ext = shown.right(4);
    ext.remove(QLatin1Char('.'));
    plat::FileRequest r;
    r.mode = plat::FileRequest::Save;
    r.title = QStringLiteral("Save Image As");
    r.filters = plat::fileFilters(QStringLiteral("Files (*.") + ext + QStringLiteral(") |*.") + ext);
    r.defaultSuffix = ext;
    r.parent = parent;
    // The name comes back with its extension, a file of that name replaced
    // only when the dialog's question was answered Yes.
    const std::optional<QString> chosen = plat::dialogs().file(r);
    if (!chosen || chosen->isEmpty())
        return;
    const QString &target = *chosen;
    if (!isRegularFile(source)) {
        plat::msgBox(shown + QStringLiteral(" does not exist!"), plat::vbExclamation,
                     QStringLiteral("Source File Missing"), parent);
        return;
    }
    int error = 0;
    if (!copyPictureFile(source, target, &error))
        plat::tellFailedWrite(plat::writeErrorMessage(target, error), plat::vbExclamation,
                              QStringLiteral("Save Image As"), parent);
}

QString sizeText(qint64 bytes)
{
    const QLocale locale;
    const auto two = [&](double v) { return locale.toString(v, 'f', 2); };
    if (bytes >= 1073741824)
        return two(double(bytes) / 1024 / 1024 / 1024) + QStringLiteral(" GB");
    if (bytes >= 1048576)
        return two(double(bytes) / 1024 / 1024) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return two(double(bytes) / 1024) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

namespace {

struct PictureHeader {
    QString type; // the description of the file's type
    QSize pixels; // the picture's own size as its header tells (invalid: none)
};

// What the name and the first bytes tell, read through the picture file: a
// file that is no picture or cannot be read as one has no size, and its type
// comes from its name alone.
PictureHeader readHeader(const plat::pic::NativePath &path, const QString &fileName)
{
    PictureHeader h;
    QByteArray head;
    try {
        plat::pic::PictureFile f(path);
        head = f.peek(4096);
        // A PNG's size is its header's, whatever its name: Qt's reader would
        // read every chunk before the image data for it.
        if (plat::pic::sniffFormat(head) == plat::pic::PictureFormat::Png)
            h.pixels = plat::pic::announcedPixelSize(f);
        else
            h.pixels = QImageReader(&f, QFileInfo(fileName).suffix().toLower().toLatin1()).size();
    } catch (const plat::RuntimeError &) {
    }
    h.type = QMimeDatabase().mimeTypeForFileNameAndData(fileName, head).comment();
    return h;
}

QDateTime timeOf(const timespec &t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
}

} // namespace

QString fileInfoText(const plat::pic::NativePath &path)
{
    // The shown path gives the name's parts; the file itself is reached by its bytes.
    const QFileInfo f(path.shown());
    const std::optional<struct stat> st = statusOf(path);
    const PictureHeader header = readHeader(path, f.fileName());
    const QString name = f.completeBaseName().isEmpty() ? f.fileName() : f.completeBaseName();
    const QSize size = header.pixels;
    const QString width = size.isValid() ? QString::number(size.width()) : QStringLiteral("0");
    const QString height = size.isValid() ? QString::number(size.height()) : QStringLiteral("0");
    QString folder = f.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QLocale locale;
    const QString crlf = QStringLiteral("\r\n");
    const QDateTime modified = st ? timeOf(st->st_mtim) : QDateTime();
    const QDateTime accessed = st ? timeOf(st->st_atim) : QDateTime();
    return QStringLiteral("Name: ") + name + QStringLiteral("    Type: ") + header.type + crlf + crlf +
           QStringLiteral("Width:  ") + width + QStringLiteral("   picsels") + crlf + QStringLiteral("Height:  ") +
           height + QStringLiteral("   picsels") + crlf + crlf + QStringLiteral("Size  ") +
           sizeText(st ? qint64(st->st_size) : 0) + crlf + crlf + QStringLiteral("Modified:  ") +
           locale.toString(modified, QLocale::ShortFormat) + crlf + QStringLiteral("Accessed:  ") +
           locale.toString(accessed, QLocale::ShortFormat) + crlf + crlf + QStringLiteral("Sourse Folder  ") + folder;
}

void ShowFileInfo(const plat::pic::NativePath &path, QWidget *parent)
{
    if (path.isEmpty())
        return;
    if (!isRegularFile(path)) {
        plat::msgBox(path.shown() + QStringLiteral(" does not exist!"), plat::vbExclamation,
                     QStringLiteral("File Information"), parent);
        return;
    }
    plat::msgBox(fileInfoText(path), plat::vbInformation, QStringLiteral("File Information"), parent);
}

} // namespace pictavo
