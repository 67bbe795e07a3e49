// Test helper: writes COUNT keys PREFIX0..PREFIXn of SIZE characters each
// into FILE, one WriteIni call per key.
#include "common/inifunctions.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    const int count = a[3].toInt();
    const QString value(a[4].toInt(), a[2].isEmpty() ? QLatin1Char('x') : a[2][0]);
    for (int i = 0; i < count; ++i)
        common::WriteIni(a[1], QStringLiteral("Settings"), a[2] + QString::number(i), value);
    return 0;
}
