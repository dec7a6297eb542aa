#pragma once

#include <QQuickImageProvider>

namespace vq {

// The application's pictures (PNG, JPEG, SVG resources): "image://asset/<path>" is the resource
// ":/<path>" (e.g. "image://asset/Velmotin/Landing/qml/assets/platforms/zoom.png"), read as Qt
// Quick reads a "qrc:" picture, at the size an Image's sourceSize asks for: an SVG is drawn at that
// size (one side given: the other in proportion), a PNG or JPEG larger than it is scaled down to
// fit it, keeping its shape, and a smaller one keeps its size. A path that names no such resource
// gives a null image.
//
// Why: Qt Quick's first reading of a picture file lists the image formats it can read, which loads
// every image-format plugin installed (ten here, some 1.7 MiB kept for the life of the process).
// Here a PNG is read by Qt's own reader with its format named and no search, and a JPEG or SVG by
// the one plugin its file suffix names.
class AssetImageProvider : public QQuickImageProvider
{
public:
    AssetImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace vq
