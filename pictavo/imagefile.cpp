#include "pictavo/imagefile.h"

#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>

namespace pictavo {

bool copyPictureFile(const QString &source, const QString &target, int *error)
{
    int failure = EIO;
    const auto failed = [&] {
        if (error)
            *error = failure;
        return false;
    };
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true; // the file itself: nothing to copy
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed();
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

void SaveImageAs(const QString &source, QWidget *parent)
{
    if (source.isEmpty())
        return;
    QString ext = source.right(4);
    ext.remove(QLatin1Char('.'));
    plat::FileRequest r;
    r.mode = plat::FileRequest::Save;
    r.title = QStringLiteral("Save Image As");
    r.filters = plat::fileFilters(QStringLiteral("Files (*.") + ext + QStringLiteral(") |*.") + ext);
    r.parent = parent;
    const std::optional<QString> chosen = plat::dialogs().file(r);
    if (!chosen || chosen->isEmpty())
        return;
    QString target = *chosen;
    if (QFileInfo(target).suffix().isEmpty())
        target += QLatin1Char('.') + ext;
    if (!QFileInfo(source).isFile()) {
        plat::msgBox(source + QStringLiteral(" does not exist!"), 48, QStringLiteral("Source File Missing"), parent);
        return;
    }
    int error = 0;
    if (!copyPictureFile(source, target, &error))
        plat::msgBox(plat::RuntimeError(plat::writeErrorNumber(error)).unexpectedMessage(), 48,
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

// The picture's own size as its header tells, read through the picture file;
// nothing for a file that is no picture or cannot be read as one.
QSize headerPixels(const QString &path)
{
    try {
        plat::pic::PictureFile f(path);
        return QImageReader(&f, QFileInfo(path).suffix().toLower().toLatin1()).size();
    } catch (const plat::RuntimeError &) {
        return {};
    }
}

} // namespace

QString fileInfoText(const QString &path)
{
    const QFileInfo f(path);
    const QString type = QMimeDatabase().mimeTypeForFile(path).comment();
    const QString name = f.completeBaseName().isEmpty() ? f.fileName() : f.completeBaseName();
    const QSize size = headerPixels(path);
    const QString width = size.isValid() ? QString::number(size.width()) : QStringLiteral("0");
    const QString height = size.isValid() ? QString::number(size.height()) : QStringLiteral("0");
    QString folder = f.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QLocale locale;
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Name: ") + name + QStringLiteral("    Type: ") + type + crlf + crlf +
           QStringLiteral("Width:  ") + width + QStringLiteral("   picsels") + crlf + QStringLiteral("Height:  ") +
           height + QStringLiteral("   picsels") + crlf + crlf + QStringLiteral("Size  ") + sizeText(f.size()) + crlf +
           crlf + QStringLiteral("Modified:  ") + locale.toString(f.lastModified(), QLocale::ShortFormat) + crlf +
           QStringLiteral("Accessed:  ") + locale.toString(f.lastRead(), QLocale::ShortFormat) + crlf + crlf +
           QStringLiteral("Sourse Folder  ") + folder;
}

void ShowFileInfo(const QString &path, QWidget *parent)
{
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        plat::msgBox(path + QStringLiteral(" does not exist!"), 48, QStringLiteral("File Information"), parent);
        return;
    }
    plat::msgBox(fileInfoText(path), 64, QStringLiteral("File Information"), parent);
}

} // namespace pictavo
