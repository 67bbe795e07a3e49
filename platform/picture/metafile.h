#pragma once
// Players for Windows metafiles (WMF, with or without the placeable header,
// and EMF) drawing with QPainter. Every length, count and offset in a record is
// checked against the data: a damaged file draws what it can.

#include <QByteArrayView>
#include <QPainter>
#include <QRectF>
#include <QSize>

namespace plat::pic {

struct MetafileInfo {
    QSize twips;  // natural size at 96 dots per inch
    QSize pixels; // the same in pixels
};

// The natural size of a WMF (placeable header frame, or the window extent of
// a file without one) or of an EMF (its frame rectangle). False when the data
// are not such a file or give no usable size.
bool readWmfInfo(QByteArrayView data, MetafileInfo *info);
bool readEmfInfo(QByteArrayView data, MetafileInfo *info);

// Draw the metafile so that its frame fills target. Returns the number of
// records played.
qint64 playWmf(QPainter &painter, const QRectF &target, QByteArrayView data);
qint64 playEmf(QPainter &painter, const QRectF &target, QByteArrayView data);

} // namespace plat::pic
