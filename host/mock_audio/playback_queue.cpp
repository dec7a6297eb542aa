#include "mock_audio/playback_queue.h"

#include "mock_audio/audio_status.h"

#include <algorithm>

namespace vq::host::mock_interview {

namespace {

QueueRefusal refusal(const char *code, const char *message)
{
    return { code, message };
}

QueueRefusal staleGeneration()
{
    return refusal("stale_generation", "请求属于已结束的音频 generation。");
}

} // namespace

std::int64_t playedMsOfSamples(std::int64_t samples)
{
    return (std::max<std::int64_t>(0, samples) + 12) / 24;
}

MockInterviewPlaybackQueue::MockInterviewPlaybackQueue(std::int64_t capacityBytes)
    : m_capacityBytes(capacityBytes)
{ }

void MockInterviewPlaybackQueue::reset(std::uint64_t generation)
{
    m_generation = generation;
    m_responses.clear();
    m_indexById.clear();
    m_openResponseId.reset();
    m_writtenSamples = 0;
    m_playedHighWater = 0;
    m_queuedBytes = 0;
    m_firstLive = 0;
    m_firstUnstarted = 0;
}

MockInterviewPlaybackQueue::Response *MockInterviewPlaybackQueue::find(const std::string &id)
{
    const auto it = m_indexById.find(id);
    return it == m_indexById.end() ? nullptr : &m_responses[it->second];
}

void MockInterviewPlaybackQueue::complete(Response &response, PlaybackEvents &events)
{
    response.terminal = Terminal::completed;
    events.push_back({ PlaybackEvent::Kind::completed, response.responseId, playedMsOfSamples(response.totalSamples) });
    advanceLiveCursor();
}

void MockInterviewPlaybackQueue::advanceLiveCursor()
{
    while (m_firstLive < m_responses.size() && m_responses[m_firstLive].terminal != Terminal::none) {
        ++m_firstLive;
    }
}

MockInterviewPlaybackQueue::EnqueueOutcome MockInterviewPlaybackQueue::enqueue(
    std::optional<std::uint64_t> requestGeneration, const std::string &rawResponseId, std::int64_t byteCount, bool isFinal)
{
    EnqueueOutcome outcome;
    if (requestGeneration && *requestGeneration != m_generation) {
        outcome.refusal = staleGeneration();
        return outcome;
    }
    const std::string responseId = trimWhiteSpace(rawResponseId);
    if (responseId.empty()) {
        outcome.refusal = refusal("invalid_response_id", "responseId 不能为空。");
        return outcome;
    }
    if (byteCount < 0 || byteCount % 2 != 0) {
        outcome.refusal = refusal("invalid_pcm", "PCM 必须是偶数字节的 S16LE 数据。");
        return outcome;
    }
    if (byteCount == 0 && !isFinal) {
        outcome.refusal = refusal("invalid_pcm", "空 PCM 只能作为已有 response 的最终 marker。");
        return outcome;
    }
    Response *existing = find(responseId);
    if (existing && (existing->terminal == Terminal::interrupted || existing->terminal == Terminal::stopped)) {
        outcome.dropped = true;
        outcome.queuedBytes = m_queuedBytes;
        return outcome;
    }
    Response *target = nullptr;
    if (m_openResponseId) {
        if (responseId != *m_openResponseId) {
            outcome.refusal = refusal("response_mismatch", "前一个 response 尚未收到 isFinal，不能交错写入。");
            return outcome;
        }
        if (!m_responses.empty() && m_responses.back().responseId == responseId && !m_responses.back().final) {
            target = &m_responses.back();
        } else {
            outcome.refusal = refusal("response_mismatch", "response 已结束，不能继续写入。");
            return outcome;
        }
    } else {
        if (existing) {
            outcome.refusal = refusal("response_mismatch", "同一 generation 内 responseId 必须唯一。");
            return outcome;
        }
        if (byteCount == 0) {
            outcome.refusal = refusal("invalid_pcm", "新的 response 不能从空 PCM 开始。");
            return outcome;
        }
        Response created;
        created.responseId = responseId;
        created.startSample = m_writtenSamples;
        m_responses.push_back(std::move(created));
        m_indexById.emplace(responseId, m_responses.size() - 1);
        m_openResponseId = responseId;
        target = &m_responses.back();
    }
    if (byteCount > m_capacityBytes - m_queuedBytes) {
        outcome.refusal = refusal("queue_full", "播放队列已达到 120 秒硬上限。");
        return outcome;
    }
    target->totalSamples += byteCount / 2;
    m_writtenSamples += byteCount / 2;
    m_queuedBytes += byteCount;
    if (isFinal) {
        target->final = true;
        m_openResponseId.reset();
        if (target->playedSamples >= target->totalSamples) {
            complete(*target, outcome.events);
        }
    }
    outcome.queuedBytes = m_queuedBytes;
    return outcome;
}

PlaybackEvents MockInterviewPlaybackQueue::markStarted(std::int64_t playedPosition, std::uint64_t generation)
{
    PlaybackEvents events;
    if (generation != m_generation) {
        return events;
    }
    const std::int64_t position = std::clamp<std::int64_t>(playedPosition, 0, m_writtenSamples);
    m_playedHighWater = std::max(m_playedHighWater, position);
    // Live responses lie on the timeline in list order, so the first one that has not begun playing
    // ends the pass.
    while (m_firstUnstarted < m_responses.size()) {
        Response &response = m_responses[m_firstUnstarted];
        if (response.terminal != Terminal::none || response.startedReported) {
            ++m_firstUnstarted;
            continue;
        }
        if (response.totalSamples > 0 && response.startSample < m_playedHighWater) {
            response.startedReported = true;
            events.push_back({ PlaybackEvent::Kind::started, response.responseId, 0 });
            ++m_firstUnstarted;
            continue;
        }
        break;
    }
    return events;
}

PlaybackEvents MockInterviewPlaybackQueue::onChunkPlayed(const std::string &responseId, std::int64_t samples, std::uint64_t generation)
{
    PlaybackEvents events;
    if (generation != m_generation || samples < 0) {
        return events;
    }
    Response *response = find(responseId);
    if (!response || response->terminal != Terminal::none) {
        return events;
    }
    const std::int64_t oldPlayed = response->playedSamples;
    const std::int64_t newPlayed = std::min(oldPlayed + samples, response->totalSamples);
    response->playedSamples = newPlayed;
    m_queuedBytes = std::max<std::int64_t>(0, m_queuedBytes - 2 * std::max<std::int64_t>(0, newPlayed - oldPlayed));
    m_playedHighWater = std::max(m_playedHighWater, response->startSample + newPlayed);
    if (newPlayed > 0 && !response->startedReported) {
        response->startedReported = true;
        events.push_back({ PlaybackEvent::Kind::started, response->responseId, 0 });
    }
    if (response->final && newPlayed >= response->totalSamples) {
        complete(*response, events);
    }
    return events;
}

void MockInterviewPlaybackQueue::endLive(PlaybackEvents &events, Response *interrupted)
{
    for (std::size_t i = m_firstLive; i < m_responses.size(); ++i) {
        Response &response = m_responses[i];
        if (response.terminal != Terminal::none) {
            continue;
        }
        std::int64_t played = response.playedSamples;
        if (&response == interrupted || interrupted == nullptr) {
            const std::int64_t heard = std::max<std::int64_t>(0, std::min(response.totalSamples, m_playedHighWater - response.startSample));
            played = std::max(response.playedSamples, heard);
        }
        response.playedSamples = played;
        const bool isInterrupted = &response == interrupted;
        response.terminal = isInterrupted ? Terminal::interrupted : Terminal::stopped;
        events.push_back({ isInterrupted ? PlaybackEvent::Kind::interrupted : PlaybackEvent::Kind::stopped, response.responseId,
            playedMsOfSamples(played) });
    }
    m_firstLive = m_responses.size();
    m_queuedBytes = 0;
    m_openResponseId.reset();
    m_writtenSamples = m_playedHighWater;
}

MockInterviewPlaybackQueue::InterruptOutcome MockInterviewPlaybackQueue::interrupt(
    std::optional<std::uint64_t> requestGeneration, const std::optional<std::string> &responseId, std::int64_t playedPosition)
{
    InterruptOutcome outcome;
    if (requestGeneration && *requestGeneration != m_generation) {
        outcome.refusal = staleGeneration();
        return outcome;
    }
    advanceLiveCursor();
    Response *active = m_firstLive < m_responses.size() ? &m_responses[m_firstLive] : nullptr;
    const std::optional<std::string> named = responseId ? std::optional(trimWhiteSpace(*responseId)) : std::nullopt;
    if (active) {
        if (named && (named->empty() || *named != active->responseId)) {
            outcome.refusal = refusal("response_mismatch", "responseId 与当前播放 response 不一致。");
            return outcome;
        }
        outcome.events = markStarted(playedPosition, m_generation);
        endLive(outcome.events, active);
        return outcome;
    }
    if (named && !named->empty()) {
        outcome.refusal = refusal("response_mismatch", "当前没有可打断的 response。");
        return outcome;
    }
    outcome.events = markStarted(playedPosition, m_generation);
    return outcome;
}

PlaybackEvents MockInterviewPlaybackQueue::stopAll(std::uint64_t generation, std::int64_t playedPosition)
{
    if (generation != m_generation) {
        return {};
    }
    PlaybackEvents events = markStarted(playedPosition, generation);
    endLive(events, nullptr);
    return events;
}

} // namespace vq::host::mock_interview
