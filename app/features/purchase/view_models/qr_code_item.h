#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "qml/qr/qr_matrix.h"

namespace vq {

// `text` as a QR code on white, `pixelSize` pixels square: every module is a whole number of
// pixels (no blurred edges), with a quiet zone of at least four modules and the rest of the
// pixels spread evenly around. A null image when the text cannot be encoded.
QImage renderQrCode(const QString &text, int pixelSize);

// The QR code of `text`, drawn at the device's pixel size so that it stays sharp at any scale.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

} // namespace vq
