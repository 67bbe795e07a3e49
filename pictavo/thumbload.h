#pragma once
// Reading one file's picture for its thumbnail, the loader chosen by the last
// three letters of the name.

#include <optional>
#include <QImage>
#include <QSize>
#include <QString>

namespace pictavo {

enum class ThumbLoader {
    GdiPlus,     // EMF, PNG, TIF
    MultiFormat, // BMP, ICO: a damaged file gives an empty picture
    Platform,    // everything else (JPG, JPEG, GIF, WMF, CUR)
};

ThumbLoader loaderFor(const QString &fileName);

struct ThumbPicture {
    QImage image;   // null: no picture (the cell stays empty)
    QSize ownTwips; // the picture's own size in twips
};

// Nothing when the loader fails (a damaged or unreadable file); for the
// multi-format loader a failure gives an empty picture instead.
std::optional<ThumbPicture> loadThumbPicture(const QString &path, ThumbLoader loader);

} // namespace pictavo
