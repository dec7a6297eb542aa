#pragma once

#include "mock_interview/domain/mock_interview_turn.h"

#include "api/web_socket_channel.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace vq {

class BaseApiClient;

// One item of a session socket, in socket order; the closed event is always the last.
struct MockInterviewTransportTextEvent {
    QString text;
};
struct MockInterviewTransportBinaryEvent {
    QByteArray bytes;
};
struct MockInterviewTransportErrorEvent {
};
struct MockInterviewTransportClosedEvent {
};
using MockInterviewTransportEvent = std::variant<MockInterviewTransportTextEvent, MockInterviewTransportBinaryEvent,
    MockInterviewTransportErrorEvent, MockInterviewTransportClosedEvent>;

// One connection attempt's socket. Events start flowing once the owner calls startEvents() (none is
// lost before), in order, through `transportEvent`.
class MockInterviewSessionConnection : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MockInterviewSessionConnection() override;

    virtual void startEvents() = 0;
    // A text frame; StateException "Mock interview WebSocket is closed." once closed.
    virtual void sendText(const QString &text) = 0;
    // A binary frame; the same rule.
    virtual void sendBinary(const QByteArray &bytes) = 0;
    // Acts once: later calls return at once.
    virtual QCoro::Task<void> close(int code, QString reason) = 0;

Q_SIGNALS:
    void transportEvent(const vq::MockInterviewTransportEvent &event);
};

class MockInterviewSessionTransport
{
public:
    virtual ~MockInterviewSessionTransport();
    // Opens the session socket; raises the socket's error when it cannot be opened.
    virtual QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> connect(QString url) = 0;
};

// The connection over an open WebSocket of the API client.
class IoMockInterviewSessionConnection final : public MockInterviewSessionConnection
{
    Q_OBJECT

public:
    explicit IoMockInterviewSessionConnection(WebSocketChannel channel);
    ~IoMockInterviewSessionConnection() override;

    void startEvents() override;
    void sendText(const QString &text) override;
    void sendBinary(const QByteArray &bytes) override;
    QCoro::Task<void> close(int code, QString reason) override;
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    void ensureOpen() const;

    WebSocketChannel m_channel;
    bool m_closed = false;
    bool m_ended = false;
    bool m_started = false;
};

// Opens the session socket through the API client's same-origin WebSocket (bearer header).
class IoMockInterviewSessionTransport final : public MockInterviewSessionTransport
{
public:
    // `api` must outlive the transport.
    explicit IoMockInterviewSessionTransport(BaseApiClient &api);
    QCoro::Task<std::shared_ptr<MockInterviewSessionConnection>> connect(QString url) override;

private:
    BaseApiClient *m_api;
};

// Server messages, as parsed from a text frame.
struct MockInterviewStatusEvent {
    QString stage;
    bool resumed = false;
    std::optional<qint64> deadlineAtMs;
    std::optional<qint64> serverNowMs;
    std::optional<bool> suggestedAnswers;
    friend bool operator==(const MockInterviewStatusEvent &, const MockInterviewStatusEvent &) = default;
};
struct MockInterviewSpeechStartedEvent {
    std::optional<QString> captionKey;
    friend bool operator==(const MockInterviewSpeechStartedEvent &, const MockInterviewSpeechStartedEvent &) = default;
};
struct MockInterviewAudioSegmentStartEvent {
    QString responseId;
    friend bool operator==(const MockInterviewAudioSegmentStartEvent &, const MockInterviewAudioSegmentStartEvent &) = default;
};
struct MockInterviewAudioSegmentEndEvent {
    QString responseId;
    friend bool operator==(const MockInterviewAudioSegmentEndEvent &, const MockInterviewAudioSegmentEndEvent &) = default;
};
struct MockInterviewCaptionEvent {
    QString key;
    MockInterviewSpeaker speaker = MockInterviewSpeaker::ai;
    QString text;
    bool completed = false;
    std::optional<QString> responseId;
    friend bool operator==(const MockInterviewCaptionEvent &, const MockInterviewCaptionEvent &) = default;
};
struct MockInterviewInterruptedTranscriptEvent {
    QString responseId;
    MockInterviewInterruptedTranscriptStatus status = MockInterviewInterruptedTranscriptStatus::pending;
    std::optional<QString> text;
    friend bool operator==(const MockInterviewInterruptedTranscriptEvent &, const MockInterviewInterruptedTranscriptEvent &) = default;
};
struct MockInterviewQuestionCardEvent {
    MockInterviewQuestionCard card;
    friend bool operator==(const MockInterviewQuestionCardEvent &, const MockInterviewQuestionCardEvent &) = default;
};
struct MockInterviewEndedEvent {
    QString reason;
    friend bool operator==(const MockInterviewEndedEvent &, const MockInterviewEndedEvent &) = default;
};
struct MockInterviewRuntimeErrorEvent {
    friend bool operator==(const MockInterviewRuntimeErrorEvent &, const MockInterviewRuntimeErrorEvent &) = default;
};
struct MockInterviewRejectedEvent {
    qint64 code = 0;
    friend bool operator==(const MockInterviewRejectedEvent &, const MockInterviewRejectedEvent &) = default;
};
struct MockInterviewIgnoredEvent {
    friend bool operator==(const MockInterviewIgnoredEvent &, const MockInterviewIgnoredEvent &) = default;
};
using MockInterviewServerEvent = std::variant<MockInterviewStatusEvent, MockInterviewSpeechStartedEvent, MockInterviewAudioSegmentStartEvent,
    MockInterviewAudioSegmentEndEvent, MockInterviewCaptionEvent, MockInterviewInterruptedTranscriptEvent, MockInterviewQuestionCardEvent,
    MockInterviewEndedEvent, MockInterviewRuntimeErrorEvent, MockInterviewRejectedEvent, MockInterviewIgnoredEvent>;

// The socket location, with `suggested_answers=1` (replacing any earlier value, every other query
// parameter kept) when answers are requested; unchanged otherwise.
[[nodiscard]] QString mockInterviewSocketPath(const QString &location, bool suggestedAnswersRequested);

// A server text frame as an event; malformed frames and unknown types are ignored.
[[nodiscard]] MockInterviewServerEvent parseMockInterviewServerMessage(const QString &text);

// The wait before reconnect attempt `attempt` (from 0): 2 s, 3 s, then 4 s.
[[nodiscard]] std::chrono::milliseconds mockInterviewReconnectBackoff(int attempt);

// Whether the attempt's backoff would end after the grace deadline.
[[nodiscard]] bool mockInterviewGraceExhausted(int attempt, const QDateTime &graceDeadline, const QDateTime &now);

} // namespace vq

Q_DECLARE_METATYPE(vq::MockInterviewTransportEvent)
