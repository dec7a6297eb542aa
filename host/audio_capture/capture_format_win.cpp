#include "audio_capture/capture_format_win.h"

namespace vq::host {

namespace {

// The sub-formats of WAVE_FORMAT_EXTENSIBLE this capture reads: the format tag in the first
// field, then the fixed tail every such sub-format GUID shares.
constexpr GUID extensibleSubFormat(unsigned long tag)
{
    return { tag, 0x0000, 0x0010, { 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };
}
constexpr GUID pcmSubFormat = extensibleSubFormat(WAVE_FORMAT_PCM);
constexpr GUID ieeeFloatSubFormat = extensibleSubFormat(WAVE_FORMAT_IEEE_FLOAT);

} // namespace

CaptureSampleType captureSampleTypeOf(const WAVEFORMATEX &format)
{
    CaptureWaveFormat fields;
    fields.bitsPerSample = format.wBitsPerSample;
    fields.extraSize = format.cbSize;
    switch (format.wFormatTag) {
    case WAVE_FORMAT_PCM:
        fields.tag = CaptureWaveFormat::Tag::Pcm;
        break;
    case WAVE_FORMAT_IEEE_FLOAT:
        fields.tag = CaptureWaveFormat::Tag::IeeeFloat;
        break;
    case WAVE_FORMAT_EXTENSIBLE:
        fields.tag = CaptureWaveFormat::Tag::Extensible;
        if (format.cbSize >= 22) {
            const GUID &sub = reinterpret_cast<const WAVEFORMATEXTENSIBLE &>(format).SubFormat;
            fields.subFormat = IsEqualGUID(sub, ieeeFloatSubFormat) ? CaptureWaveFormat::SubFormat::IeeeFloat
                : IsEqualGUID(sub, pcmSubFormat)                    ? CaptureWaveFormat::SubFormat::Pcm
                                                                    : CaptureWaveFormat::SubFormat::Other;
        }
        break;
    default:
        break;
    }
    return captureSampleType(fields);
}

} // namespace vq::host
