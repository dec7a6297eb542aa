#include "app_layout.h"

#include <QtMath>

#include <algorithm>

namespace vq {

QString layoutSizeText(AppLayoutSize size)
{
    switch (size) {
    case AppLayoutSize::compact:
        return QStringLiteral("AppLayoutSize.compact");
    case AppLayoutSize::medium:
        return QStringLiteral("AppLayoutSize.medium");
    case AppLayoutSize::expanded:
        return QStringLiteral("AppLayoutSize.expanded");
    }
    return {};
}

std::optional<double> AppLayoutData::compactContentMaxWidth() const
{
    if (size == AppLayoutSize::medium) {
        return AppLayout::mediumContentMaxWidth;
    }
    return std::nullopt;
}

AppLayout *AppLayout::create(QQmlEngine *, QJSEngine *)
{
    return new AppLayout();
}

AppLayoutData AppLayout::forWidth(double width)
{
    AppLayoutSize size = AppLayoutSize::expanded;
    if (width < compactBelow) {
        size = AppLayoutSize::compact;
    } else if (width < expandedFrom) {
        size = AppLayoutSize::medium;
    }
    return {size, width};
}

QSizeF AppLayout::dialogBounds(QSizeF window, double maxWidth, double maxHeight)
{
    const bool expanded = forWidth(window.width()).usesExpandedContent();
    const double horizontalInset = expanded ? 24 : 16;
    const double verticalInset = expanded ? 32 : 16;
    const double availableWidth = std::max(window.width() - 2 * horizontalInset, 280.0);
    const double availableHeight = std::max(window.height() - 2 * verticalInset, 280.0);
    return {std::min(maxWidth, availableWidth), std::min(maxHeight, availableHeight)};
}

double AppLayout::settingsSheetMaxHeight(QSizeF window)
{
    const double verticalMargin = forWidth(window.width()).size == AppLayoutSize::compact ? 8 : 24;
    return std::min(std::max(window.height() - 2 * verticalMargin, 240.0), 720.0);
}

double AppLayout::settingsSheetWidth(QSizeF window, double maxPanelWidth)
{
    if (!forWidth(window.width()).usesExpandedContent()) {
        return window.width();
    }
    return std::min(maxPanelWidth, window.width() - 2 * 24);
}

} // namespace vq
