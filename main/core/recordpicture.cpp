/*
 * Loads a record's picture, redraws it for a given size and works out where it sits in its box. A
 * metafile is kept beside its first rendering so that drawn can render it again. A picture without
 * pixels, or one whose loading throws RuntimeError, gives no value.
 */
#include "main/core/recordpicture.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/units.h"

namespace core {

std::optional<RecordPicture> loadRecordPicture(const QString &path)
{
    try {
        const plat::pic::Picture pic = plat::pic::loadPlatformPictureFile(path);
        if (pic.pixelSize.isEmpty())
            return std::nullopt;
        RecordPicture r;
        r.twips = QSizeF(pic.twips);
        if (pic.isMetafile()) {
            r.metafile = std::make_shared<plat::pic::Picture>(pic);
            r.image = pic.render(pic.pixelSize, Qt::transparent);
        } else {
            r.image = pic.image;
        }
        return r;
    } catch (const plat::RuntimeError &) {
        return std::nullopt;
    }
}

QImage RecordPicture::drawn(const QSize &pixels) const
{
    if (metafile && !pixels.isEmpty() && pixels != image.size()) {
        try {
            return metafile->render(pixels, Qt::transparent);
        } catch (const plat::RuntimeError &) {
        }
    }
    // Also reached when the redraw throws: the box then gets the natural-size image.
    return image;
}

PictureFit fitPicture(double bl, double bt, double bw, double bh, double w, double h)
{
    PictureFit f{0, 0, w, h, false};
    // Only the longer side is compared with the box: 3000 wide by 6000 high in a box of 2000 by
    // 2000 becomes 1000 by 2000.
    if (h > w && h >= bh) {
        f = {0, 0, w * bh / h, bh, true};
    } else if (w > h && w >= bw) {
        f = {0, 0, bw, h * bw / w, true};
    } else if (w == h && h >= bh) {
        f = {0, 0, bw, bh, true};
    } else if (w == h) {
        f.stretch = true;
    }
    // Single precision, as the window's geometry is kept.
    f.width = double(float(f.width));
    f.height = double(float(f.height));
    f.left = double(float(bw / 2 + bl - f.width / 2));
    f.top = double(float(bh / 2 + bt - f.height / 2));
    return f;
}

} // namespace core
