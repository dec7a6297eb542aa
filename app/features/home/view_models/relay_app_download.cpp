#include "relay_app_download.h"

#include "build_config.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double edgeMargin = 12;
constexpr double anchorGap = 8;

} // namespace

QRectF placeAnchoredPopover(QSizeF overlay, QSizeF popover, std::optional<QRectF> anchor)
{
    const double W = std::max(0.0, overlay.width());
    const double H = std::max(0.0, overlay.height());
    const double w = std::clamp(popover.width(), 0.0, std::max(W - 2 * edgeMargin, 0.0));
    const double h = std::clamp(popover.height(), 0.0, std::max(H - 2 * edgeMargin, 0.0));
    if (!anchor) {
        return {(W - w) / 2, (H - h) / 2, w, h};
    }
    const double top = anchor->top();
    const double bottom = anchor->bottom();
    const double centre = anchor->center().x();
    // std::clamp needs lo <= hi: the upper bound never drops below the margin.
    const double x = std::clamp(centre - w / 2, edgeMargin, std::max(W - w - edgeMargin, edgeMargin));

    double y = top - anchorGap - h;
    if (y >= edgeMargin) {
        return {x, y, w, h};
    }
    if (bottom + anchorGap + h <= H - edgeMargin) {
        return {x, bottom + anchorGap, w, h};
    }
    const bool above = top >= H - bottom;
    y = above ? top - anchorGap - h : bottom + anchorGap;
    y = std::clamp(y, edgeMargin, std::max(H - h - edgeMargin, edgeMargin));
    return {x, y, w, h};
}

QString relayAppStoreAddress()
{
    return QStringLiteral(VQ_APP_STORE_URL);
}

QString relayAndroidDownloadAddress()
{
    QString host = QStringLiteral(VQ_WEB_HOST);
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return host + QStringLiteral("/api/app/update/download/android");
}

QRectF RelayAppDownload::place(QSizeF overlay, QSizeF popover, const QVariant &anchor) const
{
    std::optional<QRectF> rect;
    if (anchor.metaType() == QMetaType::fromType<QRectF>() || anchor.metaType() == QMetaType::fromType<QRect>()) {
        rect = anchor.toRectF();
    }
    return placeAnchoredPopover(overlay, popover, rect);
}

} // namespace vq
