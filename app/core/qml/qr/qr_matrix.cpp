#include "qr_matrix.h"

#include <qrencode.h>

#include <memory>

namespace vq {

QrMatrix QrMatrix::encode(const QString &text, QrErrorCorrection level)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty()) {
        return {};
    }
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(QRcode_encodeString8bit(bytes.constData(), 0, level == QrErrorCorrection::H ? QR_ECLEVEL_H : QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        return {};
    }
    QrMatrix matrix;
    matrix.version = code->version;
    matrix.size = code->width;
    matrix.dark.resize(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) {
        // The lowest bit of each byte is the module's colour.
        matrix.dark[i] = (code->data[i] & 1) != 0;
    }
    return matrix;
}

} // namespace vq
