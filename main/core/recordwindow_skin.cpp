// The skin of the record window: reading the chosen skin, building the
// window from it (size, client area, region, painted frame), and the failure
// path that hands a broken skin to the repair program.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"

#include <QPainter>
#include <QPaintEvent>

namespace keys = common::keys;

namespace core {

RecordWindow *ApplySkin(const QString &skinName, const WindowPlace &place)
{
    RecordWindow *pad = nullptr;
    try {
        skin::Prefs prefs;
        skin::loadPrefs(prefs, state().skinsFolder(), skinName);
        // The window's first use creates it and runs its load handler.
        pad = new RecordWindow();
        pad->Place = place;
        pad->SkinName = skinName;
        pad->SkinPrefs = prefs;
        pad->EdgeNames = skin::edgeFileNames();
        pad->load();
        pad->LoadSkin();
        pad->SetPadSize();
        return pad;
    } catch (const plat::RuntimeError &e) {
        SkinLoadFailed(e.description(), skinName);
        delete pad;
        return nullptr;
    }
}

void SkinLoadFailed(const QString &reason, const QString &skinName)
{
    const AppState &a = state();
    plat::msgBox(QStringLiteral("Unable to load skin. \r\nReason: ") + reason +
                     QStringLiteral(
                         "\r\n\r\nWhen close this message will appear a repair tool,\r\nby it can decide the problem."),
                 plat::vbCritical, QString());
    // Without an install folder there is no settings file to name the skin
    // in and no repair program to start. The repair program learns the skin
    // only from that file: when it cannot take the name, the failure is told
    // and the repair program is not started.
    if (!state().productFolder.isEmpty()) {
        if (!common::writeSettingsOrTell(a.sharedSettingsFile(),
                                         {{keys::errSkinn, skinName}, {keys::Kmsg, QStringLiteral("d")}}))
            return common::endProgram(1);
        plat::startProgram(state().productFolder + QLatin1String("/Skinmend"));
    }
    common::endProgram();
}

void RecordWindow::LoadSkin()
{
    // A skin loaded before (a preview) keeps the window about its size.
    const bool hadSkin = !EdgeBitmaps.isNull();
    const int oldTopWidth = hadSkin ? EdgeBitmaps.width(skin::TopSegment) : 0;
    const int oldLeftHeight = hadSkin ? EdgeBitmaps.height(skin::LeftSegment) : 0;

    skin::Edges edges = skin::loadEdgeBitmaps(SkinPrefs.folderPath, EdgeNames);

    // The window and its client area take the skin's back colour. Only the
    // area's own background: its controls keep their colours.
    m_skinBack = plat::colorFromValue(SkinPrefs.backColor);
    QPalette p = picClientArea->palette();
    p.setColor(QPalette::Window, m_skinBack);
    picClientArea->setPalette(p);
    picClientArea->setAutoFillBackground(true);
    // The window's own back colour too, which the edit panel takes.
    QPalette own = palette();
    own.setColor(QPalette::Window, m_skinBack);
    setPalette(own);

    const skin::Tiles tiles = hadSkin && oldTopWidth != 0
                                  ? skin::tilesKept({TilesAcross, TilesDown}, oldTopWidth, oldLeftHeight, edges)
                                  : skin::tilesFor(edges, Place.width, Place.height);

    picClientArea->move(edges.width(skin::LeftSegment), edges.height(skin::TopLeft));
    skin::buildRegions(edges);

    EdgeBitmaps = std::move(edges);
    TilesAcross = tiles.across;
    TilesDown = tiles.down;
}

void RecordWindow::SetPadSize()
{
    PadSizing = true;
    const skin::Geometry g = skin::geometry(EdgeBitmaps, {TilesAcross, TilesDown});
    common::ui::setGuardedSize(this, g.window.width(), g.window.height());
    picClientArea->setGeometry(g.client);
    PadSizing = false;
    pSetRegion();
    update();
}

void RecordWindow::pSetRegion()
{
    WindowRegion = skin::windowRegion(EdgeBitmaps, {TilesAcross, TilesDown}, picClientArea->geometry());
    common::ui::SetWindowShape(this, WindowRegion);
}

void RecordWindow::paintEvent(QPaintEvent *event)
{
    if (PadSizing || EdgeBitmaps.isNull())
        return;
    QPainter p(this);
    const QRect area = event->rect();
    p.fillRect(area, m_skinBack);
    try {
        p.drawImage(area.topLeft(), skin::paintFrame(EdgeBitmaps, {TilesAcross, TilesDown}, width(), area));
    } catch (const plat::RuntimeError &) {
        // The size was checked when the window was built; nothing to paint.
    }
}

} // namespace core
