#pragma once

#include <QString>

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

} // namespace vq
