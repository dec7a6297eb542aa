#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vq {

// The modules of a QR code at error-correction level H (the highest: about 30 % of the code may be
// covered, here by the logo in its centre), 8-bit mode, the smallest version that holds the text.
struct LogoQrMatrix {
    int version = 0;
    int size = 0; // modules per side
    std::vector<bool> dark; // row by row

    [[nodiscard]] bool isEmpty() const { return size == 0; }
    [[nodiscard]] bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
    static LogoQrMatrix encode(const QString &text);
};

// `matrix` drawn black on white over a `pixels` square, edge to edge (no quiet zone: the white box
// around the item gives it). Module edges fall on whole pixels, so a module is ⌊p⌋ or ⌈p⌉ pixels
// wide for p = pixels / modules, and no pixel is grey. Null for an empty matrix or no pixels.
[[nodiscard]] QImage renderLogoQr(const LogoQrMatrix &matrix, int pixels);

// A QR code at level H filling the item, for codes with a logo over their centre. The matrix is
// encoded when the text changes and the image drawn again only when the device pixel size
// changes, never on every paint.
class LogoQrItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)
    Q_PROPERTY(int version READ version NOTIFY textChanged)

public:
    explicit LogoQrItem(QQuickItem *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] int moduleCount() const { return m_matrix.size; }
    [[nodiscard]] int version() const { return m_matrix.version; }
    [[nodiscard]] const LogoQrMatrix &matrix() const { return m_matrix; }
    // The image that a paint at `pixels` device pixels per side draws.
    [[nodiscard]] QImage image(int pixels);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
    LogoQrMatrix m_matrix;
    QImage m_image;
};

} // namespace vq
