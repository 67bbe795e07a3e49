#pragma once
// A record's picture for the picture box: the image and its natural size in
// twips. The format is taken from the content, never from the name (a t_
// copy holds BMP data whatever its extension).

#include <memory>
#include <optional>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace plat::pic {
struct Picture;
}

namespace core {

struct RecordPicture {
    QImage image;                                       // at the natural size
    QSizeF twips;                                       // natural size
    std::shared_ptr<const plat::pic::Picture> metafile; // WMF: drawn anew at any size

    // The picture for a box of that many pixels: a metafile is drawn at that
    // size, a raster picture is given as it is (the box scales it).
    QImage drawn(const QSize &pixels) const;
};

std::optional<RecordPicture> loadRecordPicture(const QString &path);

// Where the picture stands in its box (all in twips), as the record window
// fits it: too tall or too wide pictures shrink to the box keeping their
// shape, a square one at least as tall as the box takes the box's size, the
// rest keep their natural size; then the picture is centred on the box.
struct PictureFit {
    double left, top, width, height;
    bool stretch;
};
PictureFit fitPicture(double boxLeft, double boxTop, double boxWidth, double boxHeight, double width, double height);

} // namespace core
