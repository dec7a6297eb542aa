#pragma once

#include <QString>

#include <optional>

namespace vq {

// An integer with "," between groups of three digits ("-1,234"); independent of the language.
QString formatPoints(qint64 value);

// A phone number for display with its middle digits hidden ("138****5678"); "****" when fewer
// than seven digits remain. A leading "+86" is dropped first.
QString maskAccountPhone(const QString &phone);

// The display name of an analysis tier: the server's label when it has one, else the fallback
// label, else the tier's Chinese name for the known ids, else the id itself.
QString analysisTierLabel(const QString &label, const QString &id, const std::optional<QString> &fallbackLabel = std::nullopt);

} // namespace vq
