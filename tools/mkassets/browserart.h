#pragma once
// The picture browser's panel pictures: the show button's two faces (a
// closed and an opened cardboard box) and the exit image, 32 x 32 pixels.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace assets {

// File name and PNG bytes of each picture; they lie beside the browser.
QList<QPair<QString, QByteArray>> browserPictures();

} // namespace assets
