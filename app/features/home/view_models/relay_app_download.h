#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

// Where the phone-app download popover goes in the window's overlay (`overlay` its size).
// `popover` is the size the popover would like; it is first kept 12 px inside the overlay on every
// side (so a window narrower than the popover plus 24 narrows it). Without an anchor the popover is
// centred. With one it is centred on the anchor horizontally (12 px from both edges at least) and
// goes 8 px above it when that leaves 12 px at the top, else 8 px below when that leaves 12 px at
// the bottom, else on the side with more room, clamped 12 px inside the overlay.
[[nodiscard]] QRectF placeAnchoredPopover(QSizeF overlay, QSizeF popover, std::optional<QRectF> anchor);

// The addresses the download popover's QR codes lead to: the phone app's App Store page and the
// Android installer on the product's web host. Both are fixed when the app is built.
[[nodiscard]] QString relayAppStoreAddress();
[[nodiscard]] QString relayAndroidDownloadAddress();

// The download popover's addresses and placement, for QML (the RelayAppDownload singleton).
class RelayAppDownload : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString appStoreAddress READ appStoreAddress CONSTANT)
    Q_PROPERTY(QString androidAddress READ androidAddress CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QString appStoreAddress() { return relayAppStoreAddress(); }
    [[nodiscard]] static QString androidAddress() { return relayAndroidDownloadAddress(); }

    // placeAnchoredPopover for QML; `anchor` is a rect, or undefined for none (centred).
    Q_INVOKABLE QRectF place(QSizeF overlay, QSizeF popover, const QVariant &anchor) const;
};

} // namespace vq
