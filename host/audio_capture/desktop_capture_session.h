#pragma once

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_audio_emitter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vq::host {

struct CaptureTiming {
    // How often a running stream is polled.
    std::chrono::milliseconds pollInterval { 5 };
    // The pause before each attempt to reopen a lost or changed device.
    std::chrono::milliseconds reconnectPause { 350 };
    int reconnectAttempts = 8;
};

// One captured source ("system": the playback loopback; "microphone") on a worker thread of its
// own: polls the device, turns its packets into 16 kHz mono frames and levels, keeps a quiet
// system stream flowing with silence, follows default-device changes and lost devices by
// reopening, and reports everything through the emitter.
class DesktopCaptureSession
{
public:
    // `generation` is the backend's counter for this session's direction; it must outlive the
    // session, as must the backend and the emitter.
    DesktopCaptureSession(std::string name, bool loopback, CaptureBackend &backend, DesktopAudioEmitter &emitter,
        const std::atomic<std::uint64_t> &generation, CaptureTiming timing = {});
    // Stops the worker (which sends its last samples as a final frame) and waits for it.
    ~DesktopCaptureSession();
    DesktopCaptureSession(const DesktopCaptureSession &) = delete;
    DesktopCaptureSession &operator=(const DesktopCaptureSession &) = delete;

    // Main thread: opens and starts the device and the worker thread. On failure, what failed.
    std::optional<CaptureFailure> start();

    [[nodiscard]] const std::string &name() const { return m_name; }
    // Whether the worker thread still runs (it ends after an unrecoverable error).
    [[nodiscard]] bool capturing() const { return m_capturing.load(); }

private:
    void run(std::unique_ptr<CaptureStream> stream);
    // Reopens the default device; false when it failed or the session is stopping.
    bool reconnect(std::unique_ptr<CaptureStream> &stream);
    bool openAndStart(std::unique_ptr<CaptureStream> &stream, CaptureFailure &failure);
    // Waits for `duration` or the stop flag; true when stopped.
    bool pause(std::chrono::milliseconds duration);
    void emitStatus(const std::string &state, const std::string &message);
    void emitError(const std::string &code, const std::string &message);

    const std::string m_name;
    const bool m_loopback;
    CaptureBackend &m_backend;
    DesktopAudioEmitter &m_emitter;
    const std::atomic<std::uint64_t> &m_generation;
    const CaptureTiming m_timing;

    std::uint64_t m_seenGeneration = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_capturing { false };
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
};

// The wall clock in milliseconds since 1970-01-01 UTC, as events carry it.
[[nodiscard]] std::int64_t captureWallClockMs();

} // namespace vq::host
