#include "pictavo/thumbload.h"

#include "platform/errors.h"
#include "platform/picture/bmpreduce.h"
#include "platform/picture/extpicture.h"
#include "platform/picture/picture.h"
#include "platform/units.h"

#include <algorithm>
#include <exception>
#include <QImageReader>
#include <QPainter>

namespace pictavo {

ThumbLoader loaderFor(const QString &fileName)
{
    const QString last = fileName.right(3).toUpper();
    if (last == QLatin1String("EMF") || last == QLatin1String("PNG") || last == QLatin1String("TIF"))
        return ThumbLoader::GdiPlus;
    if (last == QLatin1String("BMP") || last == QLatin1String("ICO"))
        return ThumbLoader::MultiFormat;
    return ThumbLoader::Platform;
}

namespace {

QImage drawn(const plat::pic::Picture &pic)
{
    if (pic.isMetafile())
        return pic.render(pic.pixelSize);
    return pic.image;
}

// The picture over the background colour, reduced to the fitted size.
ThumbPicture finish(const QImage &image, const QColor &back, const ThumbFit &fit)
{
    ThumbPicture t;
    t.ownTwips = QSize(plat::pixelsToTwips(image.width()), plat::pixelsToTwips(image.height()));
    QSize size = fit ? fit(image.size()) : image.size();
    size = size.expandedTo(QSize(1, 1));
    QImage shown = size == image.size() ? image : plat::pic::scaledSmoothly(image, size);
    if (shown.hasAlphaChannel()) {
        QImage flat(shown.size(), QImage::Format_RGB32);
        QColor opaque = back;
        opaque.setAlpha(255);
        flat.fill(opaque);
        QPainter p(&flat);
        p.drawImage(0, 0, shown);
        p.end();
        shown = flat;
    } else if (shown.format() != QImage::Format_RGB32) {
        shown = shown.convertToFormat(QImage::Format_RGB32);
    }
    t.image = shown;
    return t;
}

// A JPEG decoded straight at its fitted size: its own size comes from the
// header, and the decoder reduces while it reads. Nothing when the file is no
// JPEG or cannot be decoded this way (the whole-picture path then decides).
// Throws as the picture file does when it cannot be opened.
std::optional<ThumbPicture> scaledJpeg(const plat::pic::NativePath &path, const QColor &back, const ThumbFit &fit)
{
    plat::pic::PictureFile f(path);
    if (f.size() > plat::pic::MaxPictureFileBytes)
        return std::nullopt;
    const QByteArray head = f.peek(16);
    if (plat::pic::sniffFormat(head) != plat::pic::PictureFormat::Jpeg)
        return std::nullopt;
    QImageReader r(&f, "jpeg");
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(false);
    const QSize own = r.size();
    if (!own.isValid() || own.width() > plat::pic::MaxPictureSide || own.height() > plat::pic::MaxPictureSide ||
        qint64(own.width()) * own.height() > plat::pic::MaxPicturePixels)
        return std::nullopt;
    const QSize target = fit(own).expandedTo(QSize(1, 1));
    if (target.width() >= own.width() || target.height() >= own.height())
        return std::nullopt;
    r.setScaledSize(target);
    QImage img;
    if (!r.read(&img) || img.isNull())
        return std::nullopt;
    ThumbPicture t = finish(img, back, {});
    t.ownTwips = QSize(plat::pixelsToTwips(own.width()), plat::pixelsToTwips(own.height()));
    return t;
}

// A bitmap of 24-bit rows or of runs reduced while its rows are read (only
// a band of rows and the thumbnail are held). Nothing when the file is no such bitmap
// or cannot be read this way (the whole-picture path then decides).
std::optional<ThumbPicture> reducedBitmap(const plat::pic::NativePath &path, const ThumbFit &fit)
{
    try {
        plat::pic::PictureFile f(path);
        QSize own;
        const QImage img = plat::pic::reducedBitmap(f, fit, &own);
        if (img.isNull())
            return std::nullopt;
        ThumbPicture t = finish(img, QColor(), {});
        t.ownTwips = QSize(plat::pixelsToTwips(own.width()), plat::pixelsToTwips(own.height()));
        return t;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A PNG of 8-bit colours reduced while its rows are read, over back.
// damaged: found damaged in the chunks after its rows, as the whole
// picture's reader finds it.
std::optional<ThumbPicture> reducedPng(const plat::pic::NativePath &path, const QColor &back, const ThumbFit &fit,
                                       bool &damaged)
{
    try {
        plat::pic::PictureFile f(path);
        QSize own;
        const QImage img = plat::pic::reducedPng(f, fit, back, &own, &damaged);
        if (img.isNull())
            return std::nullopt;
        ThumbPicture t = finish(img, back, {});
        t.ownTwips = QSize(plat::pixelsToTwips(own.width()), plat::pixelsToTwips(own.height()));
        return t;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The picture file loader behind a thumbnail loader.
plat::pic::FileLoader fileLoaderOf(ThumbLoader loader)
{
    switch (loader) {
    case ThumbLoader::GdiPlus:
        return plat::pic::FileLoader::Picture;
    case ThumbLoader::MultiFormat:
        return plat::pic::FileLoader::Extended;
    case ThumbLoader::Platform:
        break;
    }
    return plat::pic::FileLoader::Platform;
}

} // namespace

ThumbPlan planThumb(const plat::pic::NativePath &path, ThumbLoader loader, const ThumbFit &fit)
{
    ThumbPlan plan;
    try {
        // The file is opened once for the plan, and only its headers read.
        plat::pic::PictureFile f(path);
        plat::pic::PictureFormat format = plat::pic::PictureFormat::Unknown;
        const QSize own = plat::pic::announcedPixelSize(f, &format);
        // The whole picture's reader is charged the file's bytes it holds as
        // well, as 32-bit pixels: a small picture may come in a large file.
        const qint64 heldPixels = (plat::pic::loaderHeldBytes(f, fileLoaderOf(loader)) + 3) / 4;
        if (format == plat::pic::PictureFormat::Ico || format == plat::pic::PictureFormat::Cur) {
            // Charged the image its loader decodes, at that image's own size:
            // the directory's sizes (a byte each) say nothing of it.
            plan.wholePixels = plat::pic::iconDecodingPixels(f, loader == ThumbLoader::MultiFormat) + heldPixels;
            plan.pixels = plan.wholePixels;
            return plan;
        }
        // The picture as its reader decodes it: a PNG of 16 bits a channel
        // at twice the bytes of 32-bit pixels.
        plan.wholePixels =
            heldPixels + (own.isEmpty() ? 0 : qint64(own.width()) * own.height() * plat::pic::decodedPixelWeight(f));
        plan.pixels = plan.wholePixels;
        if (own.isEmpty())
            return plan;
        if (!fit)
            return plan;
        const auto reducedTo = [&](ThumbReader reader, qint64 held) {
            plan.reader = reader;
            plan.pixels = std::min(held, plan.wholePixels);
        };
        if (format == plat::pic::PictureFormat::Jpeg && loader == ThumbLoader::Platform) {
            const QSize target = fit(own).expandedTo(QSize(1, 1));
            if (target.width() < own.width() && target.height() < own.height())
                reducedTo(ThumbReader::ScaledJpeg, qint64(target.width()) * target.height()); // decoded at that size
        } else if (format == plat::pic::PictureFormat::Bmp && loader == ThumbLoader::MultiFormat) {
            if (const auto reduction = plat::pic::bitmapReduction(f, fit))
                reducedTo(ThumbReader::ReducedBitmap, reduction->heldPixels); // read in bands
        } else if (format == plat::pic::PictureFormat::Png && loader == ThumbLoader::GdiPlus) {
            if (const auto reduction = plat::pic::pngReduction(f, fit))
                reducedTo(ThumbReader::ReducedPng, reduction->heldPixels); // read in bands
        }
    } catch (const std::exception &) {
        plan = ThumbPlan();
    }
    return plan;
}

std::optional<ThumbPicture> loadThumbPicture(const plat::pic::NativePath &path, ThumbLoader loader, const QColor &back,
                                             const ThumbFit &fit, const ThumbPlan &plan,
                                             const std::function<bool()> &beforeWhole)
{
    // The reader the plan chose; one that fails on a damaged file hands over
    // to the whole picture, once the whole picture's charge is held, unless
    // it found the damage where the whole picture's reader finds it too.
    if (plan.reader != ThumbReader::Whole) {
        std::optional<ThumbPicture> quick;
        bool damaged = false;
        try {
            switch (plan.reader) {
            case ThumbReader::ScaledJpeg:
                quick = scaledJpeg(path, back, fit);
                break;
            case ThumbReader::ReducedBitmap:
                quick = reducedBitmap(path, fit);
                break;
            case ThumbReader::ReducedPng:
                quick = reducedPng(path, back, fit, damaged);
                break;
            case ThumbReader::Whole:
                break;
            }
        } catch (const std::exception &) {
            return std::nullopt; // the file cannot be opened: the whole picture would not be either
        }
        if (quick)
            return quick;
        if (damaged)
            return std::nullopt;
        if (beforeWhole && !beforeWhole())
            return std::nullopt;
    }
    switch (loader) {
    case ThumbLoader::GdiPlus:
        try {
            const QImage img = plat::pic::LoadPictureGdiPlus(QVariant::fromValue(path), true, QSize(), back);
            if (img.isNull())
                return std::nullopt;
            return finish(img, back, fit);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    case ThumbLoader::MultiFormat:
        try {
            static const plat::pic::ExtPicture multiFormat; // one for the whole run
            const plat::pic::StdPicture pic = multiFormat.LoadPicture(path, -1, 0, 0, 0, false, 0);
            const QImage img = pic ? pic->drawnImage() : QImage();
            if (!img.isNull())
                return finish(img, back, fit);
        } catch (const std::exception &) {
        }
        return ThumbPicture{};
    case ThumbLoader::Platform:
        try {
            const QImage img = drawn(plat::pic::loadPlatformPictureFile(path));
            if (img.isNull())
                return std::nullopt;
            return finish(img, back, fit);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ThumbPicture> loadThumbPicture(const plat::pic::NativePath &path, ThumbLoader loader, const QColor &back,
                                             const ThumbFit &fit)
{
    return loadThumbPicture(path, loader, back, fit, planThumb(path, loader, fit));
}

qint64 decodingPixels(const plat::pic::NativePath &path, const ThumbFit &fit)
{
    return planThumb(path, loaderFor(path.shown()), fit).pixels;
}

} // namespace pictavo
