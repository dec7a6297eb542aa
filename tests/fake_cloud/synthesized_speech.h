#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace vq::test {

// Speech made by espeak-ng with `voice`, as 16-bit mono samples at `rate` (resampled linearly from
// the synthesiser's own rate). Empty when the synthesiser is missing or fails.
std::vector<std::int16_t> synthesizeSpeech(const QString &voice, const QString &text, int rate);

} // namespace vq::test
