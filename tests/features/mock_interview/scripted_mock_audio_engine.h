#pragma once

// A mock-interview audio engine scripted by a test, behind the host's own channel handler: it keeps
// the host's playback bookkeeping (so the host's rules on response ids and order apply), records
// every enqueue, and plays queued audio only when the test says so. Its runs begin and end as the
// host engine's do: a start ends the running run, a route change ends it until the next start, and
// without a run enqueue and interrupt are refused with the host's texts.

#include "mock_audio/audio_engine.h"
#include "mock_audio/audio_status.h"
#include "mock_audio/playback_queue.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq::test {

class ScriptedMockAudioEngine final : public host::mock_interview::AudioEngineInterface
{
public:
    using EncodableMap = channels::EncodableMap;

    struct Enqueue {
        std::string responseId;
        std::size_t bytes = 0;
        bool isFinal = false;
        // Refused with this code, or accepted (and dropped: the response was interrupted).
        std::string refusal;
        bool dropped = false;
    };

    // Forgets what an earlier test did (the generation goes on rising).
    void reset()
    {
        enqueues.clear();
        calls.clear();
        startError.reset();
        stopError.reset();
        interruptError.reset();
        queueFullLeft = 0;
        diagnosticValues.clear();
        m_chunks.clear();
        m_position = 0;
        m_lastCompleted.clear();
        running = false;
        supported = true;
        voiceProcessingAvailable = true;
        platform = "windows";
        permission = "granted";
        permissionAfterRequest.reset();
    }

    void setEventSink(EventCallback sink) override { m_sink = std::move(sink); }
    EncodableMap checkSupport() override
    {
        return { { "supported", supported }, { "platform", platform }, { "voiceProcessingAvailable", voiceProcessingAvailable } };
    }
    EncodableMap checkPermission() override { return { { "status", permission } }; }
    void requestPermission(PermissionCallback callback) override
    {
        if (permissionAfterRequest) {
            permission = *permissionAfterRequest;
        }
        callback(checkPermission());
    }

    bool start(EncodableMap &reply, host::mock_interview::EngineError &error) override
    {
        calls.push_back("start");
        if (startError) {
            // The host's refusals at the microphone, which leave a running run alone.
            error = { *startError,
                *startError == "permission_denied"                ? "未获得麦克风权限，请在系统设置中允许后重试。"
                    : *startError == "voice_processing_unavailable" ? "回声消除初始化失败。"
                                                                    : "未检测到麦克风设备，请连接麦克风后重试。" };
            return false;
        }
        endRun("stopped");
        ++m_generation;
        m_queue.reset(std::uint64_t(m_generation));
        m_chunks.clear();
        m_position = 0;
        m_lastCompleted.clear();
        running = true;
        const auto format = [](std::int64_t rate) { return EncodableMap { { "sampleRate", rate }, { "channels", std::int64_t(1) }, { "encoding", "pcmS16le" } }; };
        reply = { { "generation", m_generation }, { "voiceProcessingEnabled", true }, { "input", format(16000) }, { "output", format(24000) } };
        emitStatus("running");
        return true;
    }

    bool enqueue(std::int64_t generation, const std::string &responseId, const channels::ByteArray &pcm, bool isFinal, EncodableMap &reply,
        host::mock_interview::EngineError &error) override
    {
        Enqueue record { responseId, pcm.size(), isFinal, {}, false };
        if (!running) {
            record.refusal = "invalid_state";
            enqueues.push_back(record);
            error = notStarted();
            return false;
        }
        if (pcm.size() % 2 != 0) {
            record.refusal = "invalid_pcm";
            enqueues.push_back(record);
            error = { "invalid_pcm", "PCM 必须是非空、偶数字节的 S16LE 数据。" };
            return false;
        }
        if (queueFullLeft > 0 && !pcm.empty()) {
            --queueFullLeft;
            record.refusal = "queue_full";
            enqueues.push_back(record);
            error = { "queue_full", "播放队列已达到 120 秒硬上限。" };
            return false;
        }
        const std::int64_t at = m_queue.writtenSamples();
        auto outcome = m_queue.enqueue(std::uint64_t(generation), responseId, std::int64_t(pcm.size()), isFinal);
        if (outcome.refusal) {
            record.refusal = outcome.refusal->code;
            enqueues.push_back(record);
            error = { outcome.refusal->code, outcome.refusal->message };
            return false;
        }
        record.dropped = outcome.dropped;
        enqueues.push_back(record);
        if (!outcome.dropped && !pcm.empty()) {
            m_chunks.push_back({ host::mock_interview::trimWhiteSpace(responseId), at, std::int64_t(pcm.size() / 2) });
        }
        reply = { { "accepted", true }, { "queuedBytes", outcome.queuedBytes } };
        emitPlayback(outcome.events);
        return true;
    }

    bool interrupt(std::int64_t generation, const std::optional<std::string> &responseId, host::mock_interview::EngineError &error) override
    {
        calls.push_back("interrupt");
        if (interruptError) {
            error = { *interruptError, "无法打断播放。" };
            return false;
        }
        if (!running) {
            error = notStarted();
            return false;
        }
        // A reply that has just completed is no mismatch: whatever plays now is interrupted.
        std::optional<std::string> named = responseId;
        if (named && !m_lastCompleted.empty() && host::mock_interview::trimWhiteSpace(*named) == m_lastCompleted) {
            named.reset();
        }
        auto outcome = m_queue.interrupt(std::uint64_t(generation), named, m_position);
        if (outcome.refusal) {
            error = { outcome.refusal->code, outcome.refusal->message };
            return false;
        }
        m_chunks.clear();
        m_position = m_queue.writtenSamples();
        emitPlayback(outcome.events);
        return true;
    }

    void stop() override
    {
        calls.push_back("stop");
        endRun("stopped");
    }
    void dispose() override
    {
        calls.push_back("dispose");
        stop();
    }
    EncodableMap diagnostics() override
    {
        EncodableMap map;
        for (const auto &[key, value] : diagnosticValues) {
            map[key] = value;
        }
        return map;
    }

    // Plays the next `count` queued chunks to their end (all when none is given).
    void play(std::optional<int> count = std::nullopt)
    {
        int left = count.value_or(int(m_chunks.size()));
        while (left-- > 0 && !m_chunks.empty()) {
            const Chunk chunk = m_chunks.front();
            m_chunks.pop_front();
            m_position = chunk.start + chunk.samples;
            auto events = m_queue.markStarted(m_position, std::uint64_t(m_generation));
            auto played = m_queue.onChunkPlayed(chunk.responseId, chunk.samples, std::uint64_t(m_generation));
            events.insert(events.end(), played.begin(), played.end());
            emitPlayback(events);
        }
    }

    // The host's route change (another default device, a device gone, sleep): the run ends, its
    // live responses stop, and the application must start again.
    void changeRoute(const std::string &reason)
    {
        if (!running) {
            return;
        }
        endRun(nullptr);
        emitEvent("routeChanged", { { "reason", reason } });
        emitStatus("needsRestart");
    }

    // An event of the current run, with "type" and "generation" added. An engine that reports a
    // route change or asks for a restart has ended its run first.
    void emitEvent(const std::string &type, EncodableMap fields = {})
    {
        const auto *state = fields.count("state") ? fields["state"].getIf<std::string>() : nullptr;
        if (type == "routeChanged" || (type == "status" && state && *state == "needsRestart")) {
            endRun(nullptr);
        }
        fields["type"] = type;
        fields["generation"] = m_generation;
        if (m_sink) {
            m_sink(fields);
        }
    }
    // One 100 ms microphone frame (3,200 bytes), as the host sends it.
    void emitInputFrame(std::uint8_t fill = 1) { emitEvent("inputFrame", { { "pcm", channels::ByteArray(3200, fill) } }); }

    [[nodiscard]] std::int64_t generation() const { return m_generation; }
    [[nodiscard]] std::vector<std::string> acceptedIds() const
    {
        std::vector<std::string> ids;
        for (const auto &e : enqueues) {
            if (e.refusal.empty() && !e.dropped && (ids.empty() || ids.back() != e.responseId)) {
                ids.push_back(e.responseId);
            }
        }
        return ids;
    }
    [[nodiscard]] int count(const std::string &call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    std::vector<Enqueue> enqueues;
    std::vector<std::string> calls;
    std::optional<std::string> startError;
    std::optional<std::string> stopError;
    // Every interrupt is refused with this code.
    std::optional<std::string> interruptError;
    int queueFullLeft = 0;
    std::map<std::string, std::int64_t> diagnosticValues;
    bool running = false;
    // What the checks answer: support, platform and the microphone permission ("granted",
    // "denied", "undetermined"), and the permission a request leaves (none: unchanged).
    bool supported = true;
    bool voiceProcessingAvailable = true;
    std::string platform = "windows";
    std::string permission = "granted";
    std::optional<std::string> permissionAfterRequest;

private:
    struct Chunk {
        std::string responseId;
        std::int64_t start = 0;
        std::int64_t samples = 0;
    };

    static host::mock_interview::EngineError notStarted() { return { "invalid_state", "音频引擎尚未启动。" }; }

    // Ends the running run: its live responses stop with what was heard, then the status (none for
    // a route change, which says more itself).
    void endRun(const char *status)
    {
        if (!running) {
            return;
        }
        running = false;
        emitPlayback(m_queue.stopAll(std::uint64_t(m_generation), m_position));
        m_chunks.clear();
        if (status) {
            emitStatus(status);
        }
    }
    void emitStatus(const std::string &state)
    {
        EncodableMap fields { { "type", "status" }, { "generation", m_generation }, { "state", state } };
        if (m_sink) {
            m_sink(fields);
        }
    }
    void emitPlayback(const host::mock_interview::PlaybackEvents &events)
    {
        using Kind = host::mock_interview::PlaybackEvent::Kind;
        for (const auto &event : events) {
            EncodableMap fields { { "responseId", event.responseId } };
            std::string type = "playbackStarted";
            if (event.kind != Kind::started) {
                fields["playedMs"] = event.playedMs;
                type = event.kind == Kind::completed ? "playbackCompleted" : event.kind == Kind::interrupted ? "playbackInterrupted" : "playbackStopped";
            }
            if (event.kind == Kind::completed) {
                m_lastCompleted = event.responseId;
            }
            emitEvent(type, fields);
        }
    }

    EventCallback m_sink;
    host::mock_interview::MockInterviewPlaybackQueue m_queue { 5760000 };
    std::deque<Chunk> m_chunks;
    std::int64_t m_position = 0;
    std::int64_t m_generation = 0;
    std::string m_lastCompleted;
};

} // namespace vq::test
