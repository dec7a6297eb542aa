#pragma once

// Measures on captured 16 kHz mono audio, for the real-audio capture tests on Linux and under
// Wine (no Qt here): where a sound starts, how loud a stretch is, the frequency of a tone, and
// how closely a stretch matches a reference recording.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vq::host::test {

// "Heard" as the application's sound check decides it from a level event.
inline constexpr double heardRms = 0.002;
inline constexpr double heardPeak = 0.01;

inline void appendPcm16Samples(const std::vector<std::uint8_t> &bytes, std::vector<float> &samples)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(float(std::int16_t(std::uint16_t(bytes[i]) | (std::uint16_t(bytes[i + 1]) << 8))) / 32768.0F);
    }
}

// The first sample at or after `from` whose magnitude exceeds `threshold`.
inline std::optional<std::size_t> findOnset(const std::vector<float> &samples, std::size_t from, double threshold)
{
    for (std::size_t i = from; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) {
            return i;
        }
    }
    return std::nullopt;
}

inline double rmsOf(const std::vector<float> &samples, std::size_t begin, std::size_t end)
{
    end = std::min(end, samples.size());
    if (begin >= end) {
        return 0.0;
    }
    double squares = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        squares += double(samples[i]) * samples[i];
    }
    return std::sqrt(squares / double(end - begin));
}

// The frequency of a tone from its rising zero crossings, interpolated between samples, over its
// longest unbroken stretch: a capture stalled for 100 ms (a loaded machine) has silence filled in
// and the rest of the tone after it, which leaves the pitch as it was but breaks the spacing of the
// crossings there. Periods more than a quarter off the median break a stretch; 0 when the longest
// is shorter than `minimumPeriods`.
inline double toneFrequency(const std::vector<float> &samples, std::size_t begin, std::size_t end, double rate = 16000.0,
    std::size_t minimumPeriods = 100)
{
    end = std::min(end, samples.size());
    std::vector<double> crossings;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (samples[i - 1] < 0.0F && samples[i] >= 0.0F) {
            crossings.push_back(double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]));
        }
    }
    if (crossings.size() < 2) {
        return 0.0;
    }
    std::vector<double> periods;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        periods.push_back(crossings[i] - crossings[i - 1]);
    }
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::size_t bestFirst = 0;
    std::size_t bestCount = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i <= periods.size(); ++i) {
        if (i == periods.size() || std::abs(periods[i] - median) > median / 4) {
            if (i - first > bestCount) {
                bestFirst = first;
                bestCount = i - first;
            }
            first = i + 1;
        }
    }
    if (bestCount < minimumPeriods) {
        return 0.0;
    }
    return rate * double(bestCount) / (crossings[bestFirst + bestCount] - crossings[bestFirst]);
}

// The best normalised correlation of `reference` (from its sample `referenceStart` on) with
// `captured` starting anywhere within `maxLag` samples of `capturedStart`.
inline double bestCorrelation(const std::vector<float> &captured, std::size_t capturedStart, const std::vector<float> &reference,
    std::size_t referenceStart, std::size_t maxLag)
{
    const std::size_t length = reference.size() - std::min(referenceStart, reference.size());
    double best = 0.0;
    const std::size_t lowest = capturedStart > maxLag ? capturedStart - maxLag : 0;
    for (std::size_t start = lowest; start <= capturedStart + maxLag; ++start) {
        if (start + length > captured.size()) {
            break;
        }
        double cross = 0.0;
        double capturedEnergy = 0.0;
        double referenceEnergy = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            const double c = captured[start + i];
            const double r = reference[referenceStart + i];
            cross += c * r;
            capturedEnergy += c * c;
            referenceEnergy += r * r;
        }
        if (capturedEnergy > 0.0 && referenceEnergy > 0.0) {
            best = std::max(best, cross / std::sqrt(capturedEnergy * referenceEnergy));
        }
    }
    return best;
}

} // namespace vq::host::test
