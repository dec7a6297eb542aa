#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vq::host::mock_interview {

// A playback event of one response; `playedMs` is none for "started".
struct PlaybackEvent {
    enum class Kind { started = 0, completed = 1, interrupted = 2, stopped = 3 };
    Kind kind;
    std::string responseId;
    std::int64_t playedMs = 0;

    friend bool operator==(const PlaybackEvent &, const PlaybackEvent &) = default;
};
using PlaybackEvents = std::vector<PlaybackEvent>;

// A refusal: a snake_case code and its Chinese message.
struct QueueRefusal {
    std::string code;
    std::string message;
};

// Played milliseconds of `samples` 24 kHz samples, halves rounded up.
[[nodiscard]] std::int64_t playedMsOfSamples(std::int64_t samples);

// The bookkeeping of the interviewer's audio: which chunks are accepted, where on the playback
// timeline they go, how many bytes wait to be played (at most `capacityBytes`), and which playback
// events follow from progress, interruption and stop. Holds no audio. UI thread only.
//
// Units: 24 kHz mono 16-bit samples; a byte count is twice a sample count. Work per call does not
// grow with the number of chunks or responses queued: responses are found by id, and the cursors
// skip the responses that have ended or started already.
class MockInterviewPlaybackQueue
{
public:
    struct EnqueueOutcome {
        std::optional<QueueRefusal> refusal;
        bool dropped = false;
        std::int64_t queuedBytes = 0;
        PlaybackEvents events;
    };
    struct InterruptOutcome {
        std::optional<QueueRefusal> refusal;
        PlaybackEvents events;
    };

    explicit MockInterviewPlaybackQueue(std::int64_t capacityBytes);

    void reset(std::uint64_t generation);
    // The chunk's PCM goes at `writtenSamples()` as read before the call, unless `dropped`.
    EnqueueOutcome enqueue(std::optional<std::uint64_t> requestGeneration, const std::string &responseId, std::int64_t byteCount, bool isFinal);
    PlaybackEvents markStarted(std::int64_t playedPosition, std::uint64_t generation);
    PlaybackEvents onChunkPlayed(const std::string &responseId, std::int64_t samples, std::uint64_t generation);
    InterruptOutcome interrupt(std::optional<std::uint64_t> requestGeneration, const std::optional<std::string> &responseId, std::int64_t playedPosition);
    PlaybackEvents stopAll(std::uint64_t generation, std::int64_t playedPosition);

    [[nodiscard]] std::int64_t writtenSamples() const { return m_writtenSamples; }
    [[nodiscard]] std::int64_t queuedBytes() const { return m_queuedBytes; }
    [[nodiscard]] std::int64_t capacityBytes() const { return m_capacityBytes; }
    [[nodiscard]] std::uint64_t generation() const { return m_generation; }

private:
    enum class Terminal { none, completed, interrupted, stopped };
    struct Response {
        std::string responseId;
        std::int64_t startSample = 0;
        std::int64_t totalSamples = 0;
        std::int64_t playedSamples = 0;
        bool final = false;
        bool startedReported = false;
        Terminal terminal = Terminal::none;
    };

    Response *find(const std::string &id);
    void complete(Response &response, PlaybackEvents &events);
    void endLive(PlaybackEvents &events, Response *interrupted);
    void advanceLiveCursor();

    std::int64_t m_capacityBytes;
    std::uint64_t m_generation = 0;
    std::deque<Response> m_responses;
    std::unordered_map<std::string, std::size_t> m_indexById;
    std::optional<std::string> m_openResponseId;
    std::int64_t m_writtenSamples = 0;
    std::int64_t m_playedHighWater = 0;
    std::int64_t m_queuedBytes = 0;
    // Every response before this index has ended.
    std::size_t m_firstLive = 0;
    // Every response before this index has ended or reported its start.
    std::size_t m_firstUnstarted = 0;
};

} // namespace vq::host::mock_interview
