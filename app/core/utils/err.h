#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vq {

// The code-and-message pair that a streamed server message may carry.
struct Err {
    qint64 code = 0;
    std::optional<QString> message;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    friend bool operator==(const Err &, const Err &) = default;
};

size_t qHash(const Err &err, size_t seed = 0) noexcept;

} // namespace vq
