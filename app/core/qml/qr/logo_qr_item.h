#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "qml/qr/qr_matrix.h"

namespace vq {

// `matrix` drawn black on white over a `pixels` square, edge to edge (no quiet zone: the white box
// around the item gives it). Module edges fall on whole pixels, so a module is ⌊p⌋ or ⌈p⌉ pixels
// wide for p = pixels / modules, and no pixel is grey. Null for an empty matrix or no pixels.
[[nodiscard]] QImage renderLogoQr(const QrMatrix &matrix, int pixels);

// A QR code filling the item edge to edge: level H (the default) for codes with a logo over their
// centre, level M for plain ones. The matrix is encoded when the text or the level changes and the
// image drawn again only when the device pixel size changes, never on every paint.
class LogoQrItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(Level level READ level WRITE setLevel NOTIFY textChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
    Q_PROPERTY(int version READ version NOTIFY textChanged)

public:
    enum class Level { M, H };
    Q_ENUM(Level)

    explicit LogoQrItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] Level level() const { return m_level; }
    void setLevel(Level level);
    [[nodiscard]] int moduleCount() const { return m_matrix.size; }
    [[nodiscard]] int version() const { return m_matrix.version; }
    [[nodiscard]] const QrMatrix &matrix() const { return m_matrix; }
    // The image that a paint at `pixels` device pixels per side draws.
    [[nodiscard]] QImage image(int pixels);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    void encode();

    QString m_text;
    Level m_level = Level::H;
    QrMatrix m_matrix;
    QImage m_image;
};

} // namespace vq
