#pragma once

#include "platform_channel.h"
#include "utils/exceptions.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace vq {

enum class MockInterviewAudioPlatform {
    ios,
    macos,
    android,
    windows,
};

enum class MockInterviewAudioPermissionStatus {
    granted,
    denied,
    undetermined,
};

enum class MockInterviewAudioEncoding {
    pcmS16le,
};

struct MockInterviewAudioSupport {
    bool supported = false;
    MockInterviewAudioPlatform platform = MockInterviewAudioPlatform::windows;
    bool voiceProcessingAvailable = false;
    friend bool operator==(const MockInterviewAudioSupport &, const MockInterviewAudioSupport &) = default;
};

struct MockInterviewAudioFormat {
    qint64 sampleRate = 0; // Hz
    qint64 channels = 0;
    MockInterviewAudioEncoding encoding = MockInterviewAudioEncoding::pcmS16le;
    friend bool operator==(const MockInterviewAudioFormat &, const MockInterviewAudioFormat &) = default;
};

// One run of the engine, named by the generation its start returned.
struct MockInterviewAudioSession {
    qint64 generation = 0;
    bool voiceProcessingEnabled = false;
    MockInterviewAudioFormat input;
    MockInterviewAudioFormat output;
    friend bool operator==(const MockInterviewAudioSession &, const MockInterviewAudioSession &) = default;
};

struct MockInterviewAudioEnqueueResult {
    bool accepted = false;
};

// A failure of the engine or of this client: a code, a message, whether retrying may help, and
// what the host sent with it.
class MockInterviewAudioException : public Exception
{
public:
    MockInterviewAudioException(QString code = {}, QString message = {}, bool recoverable = false, QVariant details = {});
    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] bool recoverable() const { return m_recoverable; }
    [[nodiscard]] const QVariant &details() const { return m_details; }
    // "MockInterviewAudioException(" + code + "): " + message
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
    bool m_recoverable;
    QVariant m_details;
};

// A reply or event of the host that breaks the channel's contract ("invalid_native_payload").
class MockInterviewAudioProtocolException : public MockInterviewAudioException
{
public:
    explicit MockInterviewAudioProtocolException(QString message, QVariant details = {});
};

// The engine's events, each of the run (generation) it belongs to.
struct MockInterviewAudioInputFrameEvent {
    qint64 generation = 0;
    QByteArray pcm; // 16 kHz mono s16le
};
struct MockInterviewAudioInputLevelEvent {
    qint64 generation = 0;
    double rms = 0.0;
};
struct MockInterviewAudioPlaybackStartedEvent {
    qint64 generation = 0;
    QString responseId;
};
struct MockInterviewAudioPlaybackCompletedEvent {
    qint64 generation = 0;
    QString responseId;
    qint64 playedMs = 0;
};
struct MockInterviewAudioPlaybackInterruptedEvent {
    qint64 generation = 0;
    QString responseId;
    qint64 playedMs = 0;
};
struct MockInterviewAudioPlaybackStoppedEvent {
    qint64 generation = 0;
    QString responseId;
    qint64 playedMs = 0;
};
struct MockInterviewAudioRouteChangedEvent {
    qint64 generation = 0;
    QString reason;
};
struct MockInterviewAudioStatusEvent {
    qint64 generation = 0;
    QString state;
    std::optional<QString> reason;
};
struct MockInterviewAudioErrorEvent {
    qint64 generation = 0;
    QString code;
};
using MockInterviewAudioEvent = std::variant<MockInterviewAudioInputFrameEvent, MockInterviewAudioInputLevelEvent,
    MockInterviewAudioPlaybackStartedEvent, MockInterviewAudioPlaybackCompletedEvent, MockInterviewAudioPlaybackInterruptedEvent,
    MockInterviewAudioPlaybackStoppedEvent, MockInterviewAudioRouteChangedEvent, MockInterviewAudioStatusEvent, MockInterviewAudioErrorEvent>;

// Parses one raw event of the host; MockInterviewAudioProtocolException when it breaks the contract.
[[nodiscard]] MockInterviewAudioEvent parseMockInterviewAudioEvent(const QVariant &value);

// Any failure of a channel call or of the event stream as a MockInterviewAudioException.
[[nodiscard]] MockInterviewAudioException normaliseMockInterviewAudioFailure(const std::exception_ptr &error);

// The application's interface to the host's full-duplex audio engine with echo cancellation. Events
// of the current session only arrive through `audioEvent`; a broken event or a failure of the
// host's stream through `audioEventError`.
class MockInterviewAudioEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MockInterviewAudioEngine() override;

    virtual QCoro::Task<MockInterviewAudioSupport> checkSupport() = 0;
    virtual QCoro::Task<MockInterviewAudioPermissionStatus> checkPermission() = 0;
    virtual QCoro::Task<MockInterviewAudioPermissionStatus> requestPermission() = 0;
    virtual QCoro::Task<MockInterviewAudioSession> start() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> interrupt() = 0;
    virtual QCoro::Task<MockInterviewAudioEnqueueResult> enqueue(QString responseId, QByteArray pcm, bool isFinal) = 0;
    virtual QCoro::Task<QMap<QString, qint64>> diagnostics() = 0;
    virtual QCoro::Task<void> dispose() = 0;

Q_SIGNALS:
    void audioEvent(const vq::MockInterviewAudioEvent &event);
    void audioEventError(const vq::MockInterviewAudioException &error);
};

// The client over the channel "com.tesvard.vasterquill/mock_interview_audio" and its event channel.
// Holds at most one session; start, stop and dispose are single-flight; the host knows it by a
// lease id of its own, so that another client cannot stop its session. All clients of one
// messenger share one subscription to the host's events for the life of the process (the host
// keeps one listener: a client that listened or cancelled on its own would take the events from
// the others).
class MethodChannelMockInterviewAudioEngine final : public MockInterviewAudioEngine
{
    Q_OBJECT

public:
    static constexpr const char *methodChannelName = "com.tesvard.vasterquill/mock_interview_audio";
    static constexpr const char *eventChannelName = "com.tesvard.vasterquill/mock_interview_audio_events";

    // `messenger` must outlive the client and, for the shared event subscription, the process.
    // An empty lease id makes a fresh one; a blank one is refused (std::invalid_argument).
    explicit MethodChannelMockInterviewAudioEngine(channels::BinaryMessenger &messenger, QString clientLeaseId = {}, QObject *parent = nullptr);
    ~MethodChannelMockInterviewAudioEngine() override;

    [[nodiscard]] const QString &clientLeaseId() const { return m_clientLeaseId; }
    [[nodiscard]] std::optional<MockInterviewAudioSession> session() const { return m_session; }

    QCoro::Task<MockInterviewAudioSupport> checkSupport() override;
    QCoro::Task<MockInterviewAudioPermissionStatus> checkPermission() override;
    QCoro::Task<MockInterviewAudioPermissionStatus> requestPermission() override;
    QCoro::Task<MockInterviewAudioSession> start() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> interrupt() override;
    QCoro::Task<MockInterviewAudioEnqueueResult> enqueue(QString responseId, QByteArray pcm, bool isFinal) override;
    QCoro::Task<QMap<QString, qint64>> diagnostics() override;
    QCoro::Task<void> dispose() override;

private:
    struct Flight;
    QCoro::Task<QVariant> call(QString method, QVariant arguments = {});
    QCoro::Task<MockInterviewAudioPermissionStatus> permission(QString method);
    QCoro::Task<void> runStart(std::shared_ptr<Flight> flight);
    QCoro::Task<void> runStop(std::shared_ptr<Flight> flight);
    QCoro::Task<void> runDispose(std::shared_ptr<Flight> flight);
    void throwIfDisposed() const;
    void deliver(const QVariant &value);
    QVariantMap leaseArguments() const;

    PlatformMethodChannel m_channel;
    QString m_clientLeaseId;
    std::optional<MockInterviewAudioSession> m_session;
    std::shared_ptr<Flight> m_starting;
    std::shared_ptr<Flight> m_stopping;
    std::shared_ptr<Flight> m_disposing;
    bool m_disposed = false;
    bool m_disposalBegun = false;
};

} // namespace vq

Q_DECLARE_METATYPE(vq::MockInterviewAudioEvent)
Q_DECLARE_METATYPE(vq::MockInterviewAudioException)
