#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace vq {

// The three arrangements every screen chooses between, by window width.
enum class AppLayoutSize {
    compact,
    medium,
    expanded,
};

QString layoutSizeText(AppLayoutSize size);

// The layout of a window of a given width (logical pixels).
struct AppLayoutData {
    AppLayoutSize size = AppLayoutSize::compact;
    double width = 0;

    // The main shell shows a sidebar unless the layout is compact.
    [[nodiscard]] bool usesSidebarShell() const { return size != AppLayoutSize::compact; }
    [[nodiscard]] bool usesExpandedContent() const { return size == AppLayoutSize::expanded; }
    // Medium content is at most 720 wide; the other sizes have no limit.
    [[nodiscard]] std::optional<double> compactContentMaxWidth() const;

    friend bool operator==(const AppLayoutData &, const AppLayoutData &) = default;
};

// The classification of window widths and the sizes of the shared dialog and sheet frames. QML
// reads it as the AppLayout singleton; every value is computed from the width it is given, so a
// binding on the window's width rearranges a screen the moment the width crosses 700 or 980.
class AppLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Size {
        Compact = int(AppLayoutSize::compact),
        Medium = int(AppLayoutSize::medium),
        Expanded = int(AppLayoutSize::expanded),
    };
    Q_ENUM(Size)

    static constexpr double compactBelow = 700;
    static constexpr double expandedFrom = 980;
    static constexpr double mediumContentMaxWidth = 720;

    using QObject::QObject;
    static AppLayout *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Below 700 compact, below 980 medium, otherwise (and for a width that is not a number)
    // expanded.
    static AppLayoutData forWidth(double width);

    // The largest box an application dialog may take in a window of `window` size.
    static QSizeF dialogBounds(QSizeF window, double maxWidth, double maxHeight);
    // The largest height of the settings sheet in a window of `window` size.
    static double settingsSheetMaxHeight(QSizeF window);
    // The settings sheet's width: the full window width, except on the expanded layout, where it
    // floats at most `maxPanelWidth` wide with 24 on either side.
    static double settingsSheetWidth(QSizeF window, double maxPanelWidth);

    Q_INVOKABLE int sizeFor(double width) const { return int(forWidth(width).size); }
    Q_INVOKABLE bool isCompact(double width) const { return forWidth(width).size == AppLayoutSize::compact; }
    Q_INVOKABLE bool usesSidebarShell(double width) const { return forWidth(width).usesSidebarShell(); }
    Q_INVOKABLE bool usesExpandedContent(double width) const { return forWidth(width).usesExpandedContent(); }
    // 720 for medium; 0 for no limit.
    Q_INVOKABLE double compactContentMaxWidth(double width) const { return forWidth(width).compactContentMaxWidth().value_or(0); }
    Q_INVOKABLE QSizeF dialogSize(double windowWidth, double windowHeight, double maxWidth, double maxHeight) const
    {
        return dialogBounds({windowWidth, windowHeight}, maxWidth, maxHeight);
    }
    Q_INVOKABLE double sheetMaxHeight(double windowWidth, double windowHeight) const
    {
        return settingsSheetMaxHeight({windowWidth, windowHeight});
    }
    Q_INVOKABLE double sheetWidth(double windowWidth, double windowHeight, double maxPanelWidth) const
    {
        return settingsSheetWidth({windowWidth, windowHeight}, maxPanelWidth);
    }
};

// Runs exactly one of the two presenters, chosen once at the call: the expanded one (as a rule a
// dialog) on the expanded layout, the compact one (a pushed page or a sheet) otherwise. Returns the
// chosen presenter's result unchanged.
template<typename T>
QCoro::Task<std::optional<T>> presentAdaptive(const AppLayoutData &layout,
                                              std::function<QCoro::Task<std::optional<T>>()> compact,
                                              std::function<QCoro::Task<std::optional<T>>()> expanded)
{
    if (layout.usesExpandedContent()) {
        co_return co_await expanded();
    }
    co_return co_await compact();
}

} // namespace vq
