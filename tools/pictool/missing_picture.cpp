/*
 * Answers a picture command with a message and status 2.
 */
#include "tools/pictool/commands.h"
#include <QTextStream>

int pictureCommand(const QStringList &)
{
    QTextStream(stderr) << "pictool: this build has no picture support\n";
    return 2;
}
