/*
 * Loads pictures and window icons from the resources under :/art/ by file name.
 */
#include "common/art/builtinart.h"

#include <QGuiApplication>
#include <QIcon>

namespace art {

QPixmap picture(const QString &name)
{
    return QPixmap(QStringLiteral(":/art/") + name + QStringLiteral(".png"));
}

void useProgramIcon(const QString &program)
{
    QString stem = program;
    // "My Tool" looks for My-Tool.png.
    stem.replace(QLatin1Char(' '), QLatin1Char('-'));
    const QIcon icon(QStringLiteral(":/art/icons/") + stem + QStringLiteral(".png"));
    // Window icons need a QGuiApplication; a console program skips this.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(icon);
}

} // namespace art
