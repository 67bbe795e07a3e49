/*
 * Keeps the browser's one state object and answers questions about settings, screen and start
 * folder. Settings are read from state().IniPath as it stands at the call, so the path must be set
 * first.
 */
#include "pictavo/state.h"

#include "common/dbsettings.h"
#include "platform/convert.h"
#include "platform/units.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace pictavo {

BrowserState &state()
{
    static BrowserState s;
    return s;
}

namespace {
QSize g_override;
}

QString setting(const QString &key)
{
    return common::readSetting(state().IniPath, key);
}

int settingNumber(const QString &key)
{
    try {
        return plat::toInt(setting(key));
    } catch (const std::exception &) {
        // Outside the try block: a first-run value that does not convert either throws to the
        // caller.
        return plat::toInt(common::firstRunValue(key));
    }
}

QColor settingColour(const QString &key)
{
    try {
        return plat::toColor(setting(key));
    } catch (const std::exception &) {
        return plat::toColor(common::firstRunValue(key));
    }
}

QSize screenTwips()
{
    if (!g_override.isEmpty())
        return g_override;
    // Used when there is no primary screen; at 15 twips a pixel it gives 15360 by 11520.
    QSize px(1024, 768);
    if (QScreen *s = QGuiApplication::primaryScreen())
        px = s->geometry().size();
    return QSize(plat::pixelsToTwips(px.width()), plat::pixelsToTwips(px.height()));
}

void setScreenTwipsOverride(const QSize &twips)
{
    g_override = twips;
}

QString fallbackFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return QDir::cleanPath(QDir::homePath());
}

} // namespace pictavo
