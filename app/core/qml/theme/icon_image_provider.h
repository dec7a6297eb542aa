#pragma once

#include <QQuickImageProvider>

namespace vq {

// The application's icons as images: "image://icon/<name>/<colour>" is the SVG file
// qml/theme/icons/<name>.svg of the core module, its strokes ("currentColor") in the colour given
// as hex digits without '#' (RRGGBB or AARRGGBB), rendered at the requested size (24 × 24 by
// default). An unknown name or colour gives a null image. Rendering happens on the caller's thread
// with no state kept, so icons never depend on the scene graph backend.
class IconImageProvider : public QQuickImageProvider
{
public:
    IconImageProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace vq
