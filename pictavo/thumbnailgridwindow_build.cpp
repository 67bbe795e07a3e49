// The main window's thumbnail build: the files are decoded ahead on worker
// threads at the size their cells show, and the loading timer places them.

#include "pictavo/thumbbuild.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/units.h"

#include <QListWidget>

namespace pictavo {

ThumbFit ThumbnailGridWindow::thumbnailFit() const
{
    const grid::Rect t = m_cells.front().rect;
    return [t](const QSize &own) {
        const grid::Rect r = grid::fitThumbnail(plat::pixelsToTwips(own.height()), plat::pixelsToTwips(own.width()),
                                                grid::Rect{0, 0, t.width, t.height}, t.width, t.height);
        return QSize(plat::twipsToPixels(r.width), plat::twipsToPixels(r.height));
    };
}

void ThumbnailGridWindow::startThumbnailDecoding()
{
    QList<plat::pic::NativePath> files;
    files.reserve(File2->count());
    for (int i = 0; i < File2->count() && i < 32767; ++i)
        files.append(filePathAt(i));
    m_build = std::make_unique<ThumbBuild>(files, m_frameColour, thumbnailFit());
}

bool ThumbnailGridWindow::waitForNextThumbnail(int ms) const
{
    if (!m_build)
        return true;
    return m_build->waitReady(LoadCursor - 1, ms);
}

} // namespace pictavo
