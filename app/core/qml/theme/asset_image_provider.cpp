#include "asset_image_provider.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace vq {

namespace {

// The size a picture of `original` pixels is read at for `requested` (a side that is not positive
// is free): a drawing fills what is asked; a raster picture only ever shrinks, keeping its shape.
QSize readSize(const QSize &original, const QSize &requested, bool scalable)
{
    const bool width = requested.width() > 0;
    const bool height = requested.height() > 0;
    if (scalable && width && height) {
        return requested;
    }
    double ratio = scalable && (width || height) ? 0.0 : 1.0;
    if (width) {
        const double byWidth = double(requested.width()) / original.width();
        ratio = ratio > 0 ? std::min(ratio, byWidth) : byWidth;
    }
    if (height) {
        const double byHeight = double(requested.height()) / original.height();
        ratio = ratio > 0 ? std::min(ratio, byHeight) : byHeight;
    }
    return QSize(std::max(1, qRound(original.width() * ratio)), std::max(1, qRound(original.height() * ratio)));
}

} // namespace

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString suffix = QFileInfo(id).suffix().toLower();
    static const QStringList known{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("svg")};
    if (!known.contains(suffix)) {
        return {};
    }
    QFile file(u':' + id);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader;
    if (suffix == QLatin1String("png")) {
        // The format named and the search off: no image-format plugin is asked (and so loaded).
        reader.setDevice(&file);
        reader.setFormat(QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
    } else {
        // A file with a suffix that a plugin claims goes to that plugin alone.
        reader.setDevice(&file);
    }
    const QSize original = reader.size();
    if (size) {
        *size = original;
    }
    if (original.isEmpty()) {
        return {};
    }
    const QSize target = readSize(original, requestedSize, suffix == QLatin1String("svg"));
    if (target != original) {
        reader.setScaledSize(target);
    }
    return reader.read();
}

} // namespace vq
