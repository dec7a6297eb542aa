#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vq {

// How much of a QR code may be damaged or covered and still read: M about 15 %, H about 30 % (for
// codes with a logo over their centre).
enum class QrErrorCorrection { M, H };

// The modules of a QR code (8-bit mode, the smallest version that holds the text at the level);
// `size` modules per side, row by row, true for dark. Empty when the text cannot be encoded.
struct QrMatrix {
    int version = 0;
    int size = 0;
    std::vector<bool> dark;

    [[nodiscard]] bool isEmpty() const { return size == 0; }
    [[nodiscard]] bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
    static QrMatrix encode(const QString &text, QrErrorCorrection level = QrErrorCorrection::M);
};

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
