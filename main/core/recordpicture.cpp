#include "main/core/recordpicture.h"
#include "platform/units.h"

#include <QImageReader>

namespace core {

std::optional<RecordPicture> loadRecordPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::nullopt;
    return RecordPicture{image, QSizeF(plat::pixelsToTwips(image.width()), plat::pixelsToTwips(image.height()))};
}

PictureFit fitPicture(double bl, double bt, double bw, double bh, double w, double h)
{
    PictureFit f{0, 0, w, h, false};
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
