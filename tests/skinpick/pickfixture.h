#pragma once
// The skin chooser's tests: an install folder of its own with the build's
// skins, and the user's choice in the list.

#include "common/inifunctions.h"
#include "skintools/pick/chooserwindow.h"
#include "tests/support/testfiles.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testing::assetsFolder;
using testing::copyTree;

const QString Default = QStringLiteral("Default");
const QString Graphite = QStringLiteral("Graphite");
const QString Ocean = QStringLiteral("Ocean");

// An install folder: the build's three skins, Morvane.INI with Skinn, and a
// stand-in repair program that notes it was started.
struct ChooserInstall {
    QTemporaryDir tmp;
    QString folder = tmp.path();
    explicit ChooserInstall(const QString &skinn = Ocean)
    {
        copyTree(assetsFolder() + QLatin1String("/Skins"), folder + QLatin1String("/Skins"));
        if (!skinn.isNull())
            common::WriteIni(ini(), QStringLiteral("Settings"), QStringLiteral("Skinn"), skinn);
        testing::writeStandInProgram(folder + QLatin1String("/Skinmend"));
    }
    QString ini() const { return folder + QLatin1String("/Morvane.INI"); }
    QString skin(const QString &name) const { return folder + QLatin1String("/Skins/") + name; }
    void addSkin(const QString &name, const QString &like = Graphite) const { copyTree(skin(like), skin(name)); }
    QString setting(const char *key) const
    {
        return common::ReadIni(ini(), QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
    }
    bool mendRan() const { return QFile::exists(folder + QLatin1String("/Skinmend.ran")); }
};

// Chooses an entry of the list as the user does.
void choose(skinpick::ChooserWindow *pad, const QString &name)
{
    const int i = pad->lstSkins->findText(name);
    QVERIFY(i >= 0);
    pad->lstSkins->setCurrentIndex(i);
    Q_EMIT pad->lstSkins->activated(i);
}

const QString UnableText =
    QStringLiteral("Unable to load skin. \r\nReason: %1\r\n\r\nWhen close this message will appear a "
                   "repair tool,\r\nby it can decide the problem.");

} // namespace
