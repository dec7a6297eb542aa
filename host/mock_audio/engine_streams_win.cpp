#include "mock_audio/engine_streams_win.h"
#include "audio_capture/capture_format_win.h"

#include <windows.h>

#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace vq::host::mock_interview {

namespace {

constexpr std::uint32_t renderRate = 24000;

std::int64_t performanceCounter100ns()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return std::int64_t(double(counter.QuadPart) * 10000000.0 / double(frequency.QuadPart));
}

HResult lastErrorOr(HResult fallback)
{
    const DWORD error = GetLastError();
    return error == 0 ? fallback : HResult(HRESULT_FROM_WIN32(error));
}

template<typename T> void release(T *&pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

class WasapiEndpoint final : public AudioEndpoint
{
public:
    explicit WasapiEndpoint(IMMDevice *device)
        : device(device)
    { }
    ~WasapiEndpoint() override { release(device); }
    IMMDevice *device;
};

IMMDevice *deviceOf(AudioEndpoint &endpoint)
{
    return static_cast<WasapiEndpoint &>(endpoint).device;
}

// The thread's apartment and multimedia class, undone when the thread leaves.
class StreamThreadScope
{
public:
    StreamThreadScope()
    {
        m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        DWORD taskIndex = 0;
        m_mmcss = AvSetMmThreadCharacteristicsW(L"Pro Audio", &taskIndex);
    }
    ~StreamThreadScope()
    {
        if (m_mmcss) {
            AvRevertMmThreadCharacteristics(m_mmcss);
        }
        if (m_com) {
            CoUninitialize();
        }
    }

private:
    bool m_com = false;
    HANDLE m_mmcss = nullptr;
};

// Ends a stream thread without reporting an error (its pass failed and said so itself).
constexpr HResult hrEndQuietly = 1;

// The buffer and stop events of an event-driven shared-mode client and the thread that serves the
// buffer event; the client is started with the thread and stopped after it.
class StreamEventThread
{
public:
    ~StreamEventThread() { stop(); }

    // Creates both events and hands the buffer event to `client`.
    HResult attach(IAudioClient *client)
    {
        m_client = client;
        m_bufferEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_bufferEvent || !m_stopEvent) {
            return lastErrorOr(hrFail);
        }
        return m_client->SetEventHandle(m_bufferEvent);
    }

    // Starts the client and the thread. The thread calls `onBuffer` at every buffer event until the
    // stop event; a failure of the wait or of `onBuffer` goes to `error` and ends it, as does
    // `hrEndQuietly` without a report.
    HResult start(std::function<HResult()> onBuffer, ErrorCallback error)
    {
        m_onBuffer = std::move(onBuffer);
        m_error = std::move(error);
        const HResult hr = m_client->Start();
        if (failed(hr)) {
            return hr;
        }
        m_started = true;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            return hrOutOfMemory;
        }
        return hrOk;
    }

    void stop()
    {
        if (m_stopEvent) {
            SetEvent(m_stopEvent);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_started) {
            m_client->Stop();
            m_started = false;
        }
        for (HANDLE *event : { &m_bufferEvent, &m_stopEvent }) {
            if (*event) {
                CloseHandle(*event);
                *event = nullptr;
            }
        }
        m_onBuffer = nullptr;
        m_error = nullptr;
        m_client = nullptr;
    }

private:
    void run()
    {
        StreamThreadScope scope;
        const HANDLE handles[] = { m_stopEvent, m_bufferEvent };
        for (;;) {
            const DWORD signalled = WaitForMultipleObjects(2, handles, FALSE, 200);
            if (signalled == WAIT_OBJECT_0) {
                return;
            }
            const HResult hr = signalled == WAIT_FAILED ? lastErrorOr(hrFail) : m_onBuffer();
            if (hr == hrEndQuietly) {
                return;
            }
            if (failed(hr)) {
                m_error(hr);
                return;
            }
        }
    }

    IAudioClient *m_client = nullptr;
    HANDLE m_bufferEvent = nullptr;
    HANDLE m_stopEvent = nullptr;
    bool m_started = false;
    std::thread m_thread;
    std::function<HResult()> m_onBuffer;
    ErrorCallback m_error;
};

EndpointLookup lookupDefault(DataFlow flow)
{
    EndpointLookup lookup;
    IMMDeviceEnumerator *enumerator = nullptr;
    lookup.hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
        reinterpret_cast<void **>(&enumerator));
    if (failed(lookup.hr)) {
        return lookup;
    }
    IMMDevice *device = nullptr;
    lookup.hr = enumerator->GetDefaultAudioEndpoint(flow == DataFlow::render ? eRender : eCapture, eCommunications, &device);
    enumerator->Release();
    if (failed(lookup.hr)) {
        return lookup;
    }
    LPWSTR id = nullptr;
    if (SUCCEEDED(device->GetId(&id)) && id) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, id, -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            lookup.id.resize(std::size_t(size - 1));
            WideCharToMultiByte(CP_UTF8, 0, id, -1, lookup.id.data(), size, nullptr, nullptr);
        }
        CoTaskMemFree(id);
    }
    lookup.device = std::make_shared<WasapiEndpoint>(device);
    return lookup;
}

class WasapiRenderStream final : public RenderStream
{
public:
    WasapiRenderStream(PlaybackSource &source, ReferenceRing &ring, AudioDiagnostics &diagnostics)
        : m_source(source)
        , m_ring(ring)
        , m_diagnostics(diagnostics)
    { }
    ~WasapiRenderStream() override { stop(); }

    HResult open(AudioEndpoint &endpoint) override
    {
        HResult hr = deviceOf(endpoint)->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&m_client));
        if (failed(hr)) {
            return hr;
        }
        WAVEFORMATEX format {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = renderRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = renderRate * 2;
        hr = m_client->Initialize(AUDCLNT_SHAREMODE_SHARED,
            AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY, 1000000, 0, &format,
            nullptr);
        if (failed(hr)) {
            return hr;
        }
        hr = m_events.attach(m_client);
        if (failed(hr)) {
            return hr;
        }
        UINT32 bufferFrames = 0;
        REFERENCE_TIME defaultPeriod = 0;
        hr = m_client->GetBufferSize(&bufferFrames);
        if (failed(hr)) {
            return hr;
        }
        m_client->GetDevicePeriod(&defaultPeriod, nullptr);
        m_targetFrames = stream_core::renderTargetFrames(bufferFrames, defaultPeriod);
        REFERENCE_TIME latency = 0;
        if (SUCCEEDED(m_client->GetStreamLatency(&latency))) {
            m_latencyMs = std::int32_t(latency / 10000);
        }
        hr = m_client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void **>(&m_render));
        if (failed(hr)) {
            return hr;
        }
        hr = m_client->GetService(__uuidof(IAudioClock), reinterpret_cast<void **>(&m_clock));
        if (failed(hr)) {
            return hr;
        }
        UINT64 frequency = 0;
        hr = m_clock->GetFrequency(&frequency);
        if (failed(hr)) {
            return hr;
        }
        if (frequency == 0) {
            return hrUnexpected;
        }
        m_frequency = frequency;
        return hrOk;
    }

    HResult start(ProgressCallback progress, ErrorCallback error) override
    {
        m_progress = std::move(progress);
        const HResult hr = fill();
        if (failed(hr)) {
            return hr;
        }
        return m_events.start([this] { return onBuffer(); }, std::move(error));
    }

    void stop() override
    {
        m_events.stop();
        m_progress = nullptr;
        release(m_clock);
        release(m_render);
        release(m_client);
    }

    std::int64_t position() override
    {
        std::int64_t position = m_positionFrames.load();
        UINT64 raw = 0;
        if (m_clock && SUCCEEDED(m_clock->GetPosition(&raw, nullptr))) {
            position = std::max(position, stream_core::clockToFrames(raw, m_frequency));
        }
        return position;
    }
    std::int64_t rearm() override { return m_gate.rearm(m_positionFrames.load()); }
    [[nodiscard]] std::int32_t paddingFrames() const override { return m_paddingFrames.load(); }
    [[nodiscard]] std::int32_t latencyMs() const override { return m_latencyMs; }

private:
    HResult fill()
    {
        UINT32 padding = 0;
        HResult hr = m_client->GetCurrentPadding(&padding);
        if (failed(hr)) {
            return hr;
        }
        m_paddingFrames = std::int32_t(padding);
        if (padding >= m_targetFrames) {
            return hrOk;
        }
        const UINT32 frames = m_targetFrames - padding;
        BYTE *data = nullptr;
        hr = m_render->GetBuffer(frames, &data);
        if (failed(hr)) {
            return hr;
        }
        stream_core::renderFrom(m_source, m_ring, reinterpret_cast<std::int16_t *>(data), frames);
        return m_render->ReleaseBuffer(frames, 0);
    }

    HResult onBuffer()
    {
        HResult hr = fill();
        UINT64 raw = 0;
        if (!failed(hr)) {
            hr = m_clock->GetPosition(&raw, nullptr);
        }
        if (failed(hr)) {
            return hr;
        }
        m_positionFrames = stream_core::clockToFrames(raw, m_frequency);
        m_diagnostics.noteRenderClock(raw, m_paddingFrames.load() > 0, stream_core::nowNs());
        if (m_gate.shouldNotify(m_positionFrames.load(), m_source.lastAudioEnd())) {
            m_progress();
        }
        return hrOk;
    }

    PlaybackSource &m_source;
    ReferenceRing &m_ring;
    AudioDiagnostics &m_diagnostics;
    IAudioClient *m_client = nullptr;
    IAudioRenderClient *m_render = nullptr;
    IAudioClock *m_clock = nullptr;
    UINT64 m_frequency = 0;
    std::uint32_t m_targetFrames = 960;
    std::int32_t m_latencyMs = 0;
    ProgressCallback m_progress;
    std::atomic<std::int64_t> m_positionFrames { 0 };
    std::atomic<std::int32_t> m_paddingFrames { 0 };
    stream_core::ProgressGate m_gate;
    StreamEventThread m_events;
};

class WasapiCaptureStream final : public CaptureStream
{
public:
    WasapiCaptureStream(ReferenceRing &ring, RenderStream &render, AudioDiagnostics &diagnostics)
        : m_ring(ring)
        , m_render(render)
        , m_diagnostics(diagnostics)
    { }
    ~WasapiCaptureStream() override { stop(); }

    HResult open(AudioEndpoint &endpoint) override
    {
        HResult hr = deviceOf(endpoint)->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&m_client));
        if (failed(hr)) {
            return hr;
        }
        WAVEFORMATEX *mix = nullptr;
        hr = m_client->GetMixFormat(&mix);
        if (failed(hr)) {
            return hr;
        }
        WAVEFORMATEX fallback {};
        const WAVEFORMATEX *chosen = mix;
        DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK;
        if (mix->nSamplesPerSec % 100 != 0) {
            // The voice processor takes whole hundreds of hertz only: let the system convert.
            fallback.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
            fallback.nChannels = 1;
            fallback.nSamplesPerSec = 48000;
            fallback.wBitsPerSample = 32;
            fallback.nBlockAlign = 4;
            fallback.nAvgBytesPerSec = 192000;
            chosen = &fallback;
            flags |= AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
            m_autoConvert = true;
        }
        m_sampleRate = std::int32_t(chosen->nSamplesPerSec);
        m_channels = chosen->nChannels;
        m_blockAlign = chosen->nBlockAlign;
        m_kind = captureSampleTypeOf(*chosen);
        hr = m_client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 10000000, 0, chosen, nullptr);
        CoTaskMemFree(mix);
        if (failed(hr)) {
            return hr;
        }
        if (m_kind == CaptureSampleType::Unsupported || m_channels == 0) {
            return hrUnsupportedFormat;
        }
        hr = m_events.attach(m_client);
        if (failed(hr)) {
            return hr;
        }
        REFERENCE_TIME latency = 0;
        REFERENCE_TIME period = 0;
        UINT32 bufferFrames = 0;
        if (SUCCEEDED(m_client->GetStreamLatency(&latency))) {
            m_latencyMs = std::int32_t(latency / 10000);
        }
        if (SUCCEEDED(m_client->GetDevicePeriod(&period, nullptr))) {
            m_devicePeriodMs = std::int32_t(period / 10000);
        }
        if (SUCCEEDED(m_client->GetBufferSize(&bufferFrames)) && m_sampleRate > 0) {
            m_bufferMs = std::int32_t(std::int64_t(bufferFrames) * 1000 / m_sampleRate);
        }
        return m_client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void **>(&m_capture));
    }

    HResult start(std::unique_ptr<VoiceProcessor> processor, OutputCallback output, ErrorCallback error) override
    {
        m_processor = std::move(processor);
        m_output = std::move(output);
        m_pipeline = std::make_unique<stream_core::CapturePipeline>(
            *m_processor, m_ring, m_diagnostics, m_channels, m_kind, std::uint32_t(m_sampleRate), !m_autoConvert);
        return m_events.start(
            [this] {
                m_diagnostics.noteWakeup(stream_core::nowNs());
                return drain(*m_pipeline);
            },
            std::move(error));
    }

    void stop() override
    {
        m_events.stop();
        m_output = nullptr;
        m_pipeline.reset();
        release(m_capture);
        release(m_client);
        m_processor.reset();
    }

    [[nodiscard]] std::int32_t sampleRate() const override { return m_sampleRate; }
    [[nodiscard]] std::int32_t latencyMs() const override { return m_latencyMs; }
    [[nodiscard]] std::int32_t devicePeriodMs() const override { return m_devicePeriodMs; }
    [[nodiscard]] std::int32_t bufferMs() const override { return m_bufferMs; }

private:
    // `hrEndQuietly` when processing failed (it ends the thread); a negative code is a stream failure.
    HResult drain(stream_core::CapturePipeline &pipeline)
    {
        UINT32 packetFrames = 0;
        for (;;) {
            HResult hr = m_capture->GetNextPacketSize(&packetFrames);
            if (failed(hr)) {
                return hr;
            }
            if (packetFrames == 0) {
                return hrOk;
            }
            BYTE *data = nullptr;
            UINT32 frames = 0;
            DWORD flags = 0;
            UINT64 devicePosition = 0;
            UINT64 qpcPosition = 0;
            hr = m_capture->GetBuffer(&data, &frames, &flags, &devicePosition, &qpcPosition);
            if (hr == AUDCLNT_S_BUFFER_EMPTY) {
                return hrOk;
            }
            if (failed(hr)) {
                return hr;
            }
            const bool timestampError = (flags & AUDCLNT_BUFFERFLAGS_TIMESTAMP_ERROR) != 0;
            stream_core::CapturePacket packet;
            packet.data = data;
            packet.frames = frames;
            packet.silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0;
            packet.discontinuity = (flags & AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY) != 0;
            packet.devicePosition = devicePosition;
            packet.timeNs = timestampError ? -1 : std::int64_t(qpcPosition) * 100;
            packet.nowNs = performanceCounter100ns() * 100;
            pipeline.take(packet);
            hr = m_capture->ReleaseBuffer(frames);
            if (failed(hr)) {
                return hr;
            }
            UINT32 next = 0;
            const bool anotherWaiting = SUCCEEDED(m_capture->GetNextPacketSize(&next)) && next > 0;
            const int delay = stream_core::streamDelayMs(m_render.paddingFrames(), m_render.latencyMs(), m_latencyMs);
            if (!stream_core::deliver(pipeline.process(delay, anotherWaiting), m_output, m_diagnostics)) {
                return hrEndQuietly;
            }
        }
    }

    ReferenceRing &m_ring;
    RenderStream &m_render;
    AudioDiagnostics &m_diagnostics;
    IAudioClient *m_client = nullptr;
    IAudioCaptureClient *m_capture = nullptr;
    std::int32_t m_sampleRate = 0;
    std::uint32_t m_channels = 0;
    std::uint32_t m_blockAlign = 0;
    CaptureSampleType m_kind = CaptureSampleType::Unsupported;
    bool m_autoConvert = false;
    std::int32_t m_latencyMs = 0;
    std::int32_t m_devicePeriodMs = 0;
    std::int32_t m_bufferMs = 0;
    std::unique_ptr<VoiceProcessor> m_processor;
    std::unique_ptr<stream_core::CapturePipeline> m_pipeline;
    OutputCallback m_output;
    StreamEventThread m_events;
};

class WasapiStreamBackend final : public AudioStreamBackend
{
public:
    EndpointLookup defaultEndpoint(DataFlow flow) override { return lookupDefault(flow); }

    HResult probeMicrophoneAccess() override
    {
        EndpointLookup microphone = lookupDefault(DataFlow::capture);
        if (failed(microphone.hr)) {
            return microphone.hr;
        }
        IAudioClient *client = nullptr;
        HResult hr = deviceOf(*microphone.device)->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&client));
        if (failed(hr)) {
            return hr;
        }
        WAVEFORMATEX *mix = nullptr;
        hr = client->GetMixFormat(&mix);
        if (!failed(hr)) {
            hr = client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 10000000, 0, mix, nullptr);
            CoTaskMemFree(mix);
        }
        client->Release();
        return hr;
    }

    std::unique_ptr<RenderStream> createRenderStream(PlaybackSource &source, ReferenceRing &ring, AudioDiagnostics &diagnostics) override
    {
        return std::make_unique<WasapiRenderStream>(source, ring, diagnostics);
    }

    std::unique_ptr<CaptureStream> createCaptureStream(ReferenceRing &ring, RenderStream &render, AudioDiagnostics &diagnostics) override
    {
        return std::make_unique<WasapiCaptureStream>(ring, render, diagnostics);
    }
};

} // namespace

std::shared_ptr<AudioStreamBackend> createWasapiStreamBackend()
{
    return std::make_shared<WasapiStreamBackend>();
}

} // namespace vq::host::mock_interview
