// Choosing the edit panel's picture, its resized copy for the t_ file, and
// removing it again.

#include "main/core/appstate.h"
#include "main/core/recordpicture.h"
#include "main/core/recordwindow.h"
#include "main/records/recordlife.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/safepath.h"
#include "platform/units.h"

#include <QFileInfo>
#include <QPainter>

namespace core {

void RecordWindow::bOpen_Click()
{
    plat::FileRequest request;
    request.mode = plat::FileRequest::Open;
    request.filters = plat::fileFilters(QStringLiteral("ALL KIND( *.bmp,*.jpg,*.jpeg,*.gif,*.wmf)|"
                                                       "*.bmp;*.jpg;*.jpeg;*.gif;*.wmf|"
                                                       "Bitmap Files (*.bmp)|*.bmp|"
                                                       "JPG Files (*.jpg)|*.jpg|"
                                                       "JPEG Files (*.jpeg)|*.jpeg|"
                                                       "GIF Files (*.gif)|*.gif|"
                                                       "Windows MetaFiles (*.wmf)|*.wmf"));
    request.filterIndex = 0;
    request.parent = this;
    const std::optional<QString> chosen = plat::dialogs().file(request);
    if (!chosen || chosen->isEmpty())
        return; // cancelled: taken silently

    const QString path = *chosen;
    try {
        Image2123->hide();
        Image2123->setScaledContents(false);
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (!info.isFile())
            throw plat::RuntimeError(plat::ErrFileNotFound);
        // The extension decides the stored files' names: one the record
        // paths cannot hold is refused before anything changes.
        QString ext = name.right(4);
        if (ext.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
            ext = QStringLiteral(".jpeg");
        if (!plat::isSafeFileName(name) || !ext.startsWith(QLatin1Char('.')))
            throw plat::RuntimeError(481);

        const std::optional<RecordPicture> pic = loadRecordPicture(path);
        if (!pic)
            throw plat::RuntimeError(481);
        const double ownW = pic->twips.width();
        const double ownH = pic->twips.height();
        showEditPicture(pic->image, ownW, ownH);
        if (pic->metafile)
            Image2123->setPixmap(QPixmap::fromImage(pic->drawn(Image2123->size())));
        picOriginalImage = pic->image;
        picOriginal->setPixmap(QPixmap::fromImage(picOriginalImage));
        picOriginal->resize(picOriginalImage.size());

        // The resized copy: the fitted width, the picture's own shape.
        const double r = 1.0 / (ownW / common::vb::width(Image2123));
        const double w = double(float(ownW * r));
        const double h = double(float(ownH * r));
        common::vb::setWidth(picResized, w);
        common::vb::setHeight(picResized, h);
        const QSize px(qMax(1, plat::twipsToPixels(w)), qMax(1, plat::twipsToPixels(h)));
        QImage resized(px, QImage::Format_RGB32);
        resized.fill(Qt::white);
        {
            QPainter painter(&resized);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(QRect(QPoint(0, 0), px), pic->drawn(px));
        }
        picResizedImage = resized;
        picResized->setPixmap(QPixmap::fromImage(picResizedImage));

        PicExt = ext;
        PicExtSaved = PicExt;
        common::vb::setVisible(bDelPicture, true);
        PicSourceDir = info.absolutePath();
        PicSourceTitle = name;
        PicChosen = 1;
        PictureChange = 1;
        PicTitle = name;
    } catch (const plat::RuntimeError &e) {
        if (e.number() != plat::ErrCancel)
            plat::msgBox(e.unexpectedMessage(), plat::vbOKOnly);
    }
}

void RecordWindow::bDelPicture_Click()
{
    if (AddMode == -1)
        PicChosen = 0;
    else
        PictureChange = 2;
    Image2123->clear();
    common::vb::setVisible(bDelPicture, false);
}

// Deletes the edited record's two picture files when the edit began with a
// picture. The record's files carry the edited title by now (the save moves
// them before it calls this). Silent; the t_ copy is not tried when the
// picture itself could not be deleted.
void RecordWindow::pKillPhoto2()
{
    if (HadPicture != 1)
        return;
    rec::deletePictureFiles(shownPaths(), txt2[0]->text(), PhotoExt);
}

} // namespace core
