#pragma once

#include "audio_capture/capture_backend.h"
#include "audio_capture/desktop_audio_emitter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vq::host {

// Where a capture thread waits: between polls, and before each attempt to reopen a device.
class CapturePauses
{
public:
    virtual ~CapturePauses() = default;
    // Waits `duration`, or ends early once stop() was called; true when stopped (from then on at
    // once, every time).
    virtual bool pause(std::chrono::milliseconds duration) = 0;
    // Ends the current pause and every later one. Any thread.
    virtual void stop() = 0;
};

// Pauses on the steady clock.
[[nodiscard]] std::unique_ptr<CapturePauses> steadyCapturePauses();

struct CaptureTiming {
    // How often a running stream is polled.
    std::chrono::milliseconds pollInterval { 5 };
    // The pause before each attempt to reopen a lost or changed device.
    std::chrono::milliseconds reconnectPause { 350 };
    int reconnectAttempts = 8;
    // Makes each session's pauses, given the session's name; none: the steady clock's. (Tests
    // count the pauses instead of waiting them.)
    std::function<std::unique_ptr<CapturePauses>(const std::string &source)> pauses;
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
    bool pause(std::chrono::milliseconds duration) { return m_pauses->pause(duration); }
    void emitStatus(const std::string &state, const std::string &message);
    void emitError(const std::string &code, const std::string &message);

    const std::string m_name;
    const bool m_loopback;
    CaptureBackend &m_backend;
    DesktopAudioEmitter &m_emitter;
    const std::atomic<std::uint64_t> &m_generation;
    const CaptureTiming m_timing;
    const std::unique_ptr<CapturePauses> m_pauses;

    std::uint64_t m_seenGeneration = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_capturing { false };
};

// The wall clock in milliseconds since 1970-01-01 UTC, as events carry it.
[[nodiscard]] std::int64_t captureWallClockMs();

} // namespace vq::host
