/*
 * Answers a GIF command with a message and status 2.
 */
#include "tools/pictool/commands.h"
#include <QTextStream>

int gifCommand(const QStringList &)
{
    QTextStream(stderr) << "pictool: this build has no gif support\n";
    return 2;
}
