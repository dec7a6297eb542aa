#pragma once

#include "interview/domain/interview_copilot_message.h"

#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

namespace vq {

// The session's state as the server reports it.
enum class InterviewServerLifecycleState {
    active,
    clientPaused,
    clientSilent,
    recovering,
    ended,
};

// "active", "client_paused", "client_silent", "recovering", "ended".
QString interviewServerLifecycleStateWireName(InterviewServerLifecycleState state);
std::optional<InterviewServerLifecycleState> interviewServerLifecycleStateFromWire(const QString &name);

// The edge node accepted the session.
struct InterviewSessionReadyEvent {
    std::optional<qint64> sessionId;
    bool supportsSessionLifecycle = false;
    friend bool operator==(const InterviewSessionReadyEvent &, const InterviewSessionReadyEvent &) = default;
};

// An acknowledgement of the session lifecycle protocol.
struct InterviewSessionLifecycleEvent {
    qint64 sessionId = 0;          // > 0
    qint64 ackSeq = 0;             // >= 0
    qint64 stateVersion = 0;       // >= 0
    qint64 recoveryGeneration = 0; // >= 0
    InterviewServerLifecycleState state = InterviewServerLifecycleState::active;
    QString reason;
    friend bool operator==(const InterviewSessionLifecycleEvent &, const InterviewSessionLifecycleEvent &) = default;
};

// A failure the server reported, or a frame that could not be processed.
struct InterviewSessionTransportErrorEvent {
    QString message;
    std::optional<QString> reason;
    bool terminal = false;
    // The frame could not be read at all (not JSON, wrong shape): nothing the server meant to say.
    bool malformed = false;
    friend bool operator==(const InterviewSessionTransportErrorEvent &,
                           const InterviewSessionTransportErrorEvent &) = default;
};

// An update of a transcript, question or answer.
struct InterviewSessionMessageEvent {
    InterviewCopilotMessage message;
    friend bool operator==(const InterviewSessionMessageEvent &, const InterviewSessionMessageEvent &) = default;
};

// A frame that carries nothing to show.
struct InterviewSessionIgnoredEvent {
    friend bool operator==(const InterviewSessionIgnoredEvent &, const InterviewSessionIgnoredEvent &) = default;
};

using InterviewSessionTransportEvent =
    std::variant<InterviewSessionReadyEvent, InterviewSessionLifecycleEvent, InterviewSessionTransportErrorEvent,
                 InterviewSessionMessageEvent, InterviewSessionIgnoredEvent>;

// Readable text of an event, for logs and test failures.
QString toText(const InterviewSessionTransportEvent &event);

} // namespace vq

Q_DECLARE_METATYPE(vq::InterviewSessionTransportEvent)
