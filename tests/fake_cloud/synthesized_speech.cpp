#include "synthesized_speech.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq::test {

std::vector<std::int16_t> synthesizeSpeech(const QString &voice, const QString &text, int rate)
{
    QProcess process;
    process.start(QStringLiteral("espeak-ng"), { QStringLiteral("-v"), voice, QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("--stdout"), text });
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        return {};
    }
    const QByteArray wav = process.readAllStandardOutput();
    // A canonical RIFF file: the format chunk gives the rate, the data chunk the samples. espeak-ng
    // writes the data length as unknown when it streams, so the data runs to the end of the file.
    if (wav.size() < 44 || !wav.startsWith("RIFF")) {
        return {};
    }
    std::uint32_t sourceRate = 0;
    std::memcpy(&sourceRate, wav.constData() + 24, 4);
    const int dataAt = wav.indexOf("data");
    if (dataAt < 0 || sourceRate == 0) {
        return {};
    }
    const char *data = wav.constData() + dataAt + 8;
    const std::size_t count = std::size_t(wav.size() - dataAt - 8) / 2;
    std::vector<std::int16_t> source(count);
    std::memcpy(source.data(), data, count * 2);
    std::vector<std::int16_t> out(std::size_t(double(count) * rate / sourceRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double at = double(i) * sourceRate / rate;
        const auto k = std::size_t(at);
        const double frac = at - double(k);
        const double a = source[std::min(k, count - 1)];
        const double b = source[std::min(k + 1, count - 1)];
        out[i] = std::int16_t(std::lround(a + (b - a) * frac));
    }
    return out;
}

} // namespace vq::test
