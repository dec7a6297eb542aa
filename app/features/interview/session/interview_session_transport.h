#pragma once

#include "interview/domain/interview_copilot_in_session_settings.h"
#include "interview_server_frame_parser.h"
#include "interview_session_socket.h"
#include "interview_session_transport_event.h"

#include "utils/ordered_json.h"

#include <QJsonObject>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

// The channel of one live-interview session, to the cloud or to an edge node. Every incoming frame
// becomes one event (in arrival order); one send operation per kind of client message. It holds
// no session logic: the coordinator decides what the events mean. Created for each session that
// reaches the server and discarded when the session closes; the socket is never reopened.
class InterviewSessionTransport : public QObject
{
    Q_OBJECT

public:
    using SettingsEncoder = std::function<QString(const InterviewCopilotInSessionSettings &)>;

    // Owns `socket`; `encoder` turns an in-session settings message into its JSON text.
    InterviewSessionTransport(std::unique_ptr<InterviewSessionSocket> socket, SettingsEncoder encoder,
                              QObject *parent = nullptr);
    ~InterviewSessionTransport() override;

    // False for empty bytes or when the socket refuses them; otherwise one binary message.
    bool sendAudio(const QByteArray &bytes);
    // One text message: the encoder's JSON.
    bool sendSettings(const InterviewCopilotInSessionSettings &settings);
    // {"client_capabilities": {"session_lifecycle": 1}, "client_lifecycle": payload}, the first
    // member only when `declareCapabilities`.
    bool sendLifecycle(const QJsonObject &payload, bool declareCapabilities);
    bool sendLifecycle(const OrderedJsonObject &payload, bool declareCapabilities);
    // {"diagnostics": payload}.
    bool sendDiagnostics(const QJsonObject &payload);
    bool sendDiagnostics(const OrderedJsonObject &payload);
    // Events flow from now on: the listener connects first, so that no frame kept since the
    // handshake (an edge node's ready frame) is lost.
    void startReceiving();
    // Closes the sending side normally, without a farewell message.
    QCoro::Task<void> close();

Q_SIGNALS:
    void eventReceived(const vq::InterviewSessionTransportEvent &event);
    // The channel failed. Like `done`, the end of the transport for the coordinator.
    void streamError(const vq::InterviewSessionSocketException &error);
    void done();

private:
    bool sendText(const QString &text);

    std::unique_ptr<InterviewSessionSocket> m_socket;
    SettingsEncoder m_encoder;
    InterviewServerFrameParser m_parser;
};

} // namespace vq
