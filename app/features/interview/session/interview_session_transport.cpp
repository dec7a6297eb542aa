#include "interview_session_transport.h"

#include "interview/api/interview_json.h"
#include "interview_session_logging.h"

#include <QJsonDocument>

namespace vq {

InterviewSessionTransport::InterviewSessionTransport(std::unique_ptr<InterviewSessionSocket> socket,
                                                     SettingsEncoder encoder, QObject *parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_encoder(std::move(encoder))
{
    connect(m_socket.get(), &InterviewSessionSocket::textReceived, this,
            [this](const QString &frame) { Q_EMIT eventReceived(m_parser.parseText(frame)); });
    connect(m_socket.get(), &InterviewSessionSocket::binaryReceived, this,
            [this](const QByteArray &frame) { Q_EMIT eventReceived(m_parser.parseBinary(frame)); });
    connect(m_socket.get(), &InterviewSessionSocket::errorOccurred, this, &InterviewSessionTransport::streamError);
    connect(m_socket.get(), &InterviewSessionSocket::closed, this, &InterviewSessionTransport::done);
}

InterviewSessionTransport::~InterviewSessionTransport() = default;

bool InterviewSessionTransport::sendAudio(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return false;
    }
    try {
        return m_socket->sendBinary(bytes);
    } catch (...) {
        // A send never throws: the caller treats false as "not sent".
        qCDebug(lcInterviewSessionTransport) << "Audio send failed";
        return false;
    }
}

bool InterviewSessionTransport::sendSettings(const InterviewCopilotInSessionSettings &settings)
{
    try {
        return sendText(m_encoder(settings));
    } catch (...) {
        // A send never throws: the caller treats false as "not sent".
        qCDebug(lcInterviewSessionTransport) << "Settings send failed";
        return false;
    }
}

bool InterviewSessionTransport::sendLifecycle(const QJsonObject &payload, bool declareCapabilities)
{
    interview_json::OrderedObject message;
    if (declareCapabilities) {
        message.add(QStringLiteral("client_capabilities"), QJsonObject{{QStringLiteral("session_lifecycle"), 1}});
    }
    message.add(QStringLiteral("client_lifecycle"), payload);
    return sendText(QString::fromUtf8(message.toJson()));
}

bool InterviewSessionTransport::sendLifecycle(const OrderedJsonObject &payload, bool declareCapabilities)
{
    interview_json::OrderedObject message;
    if (declareCapabilities) {
        message.add(QStringLiteral("client_capabilities"), QJsonObject{{QStringLiteral("session_lifecycle"), 1}});
    }
    message.addRaw(QStringLiteral("client_lifecycle"), payload);
    return sendText(QString::fromUtf8(message.toJson()));
}

bool InterviewSessionTransport::sendDiagnostics(const QJsonObject &payload)
{
    const QJsonObject message{{QStringLiteral("diagnostics"), payload}};
    return sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

bool InterviewSessionTransport::sendDiagnostics(const OrderedJsonObject &payload)
{
    OrderedJsonObject message;
    message.addRaw(QStringLiteral("diagnostics"), payload);
    return sendText(QString::fromUtf8(message.toJson()));
}

void InterviewSessionTransport::startReceiving()
{
    m_socket->startReceiving();
}

QCoro::Task<void> InterviewSessionTransport::close()
{
    co_await m_socket->close(); // no object to guard: nothing follows
}

bool InterviewSessionTransport::sendText(const QString &text)
{
    try {
        return m_socket->sendText(text);
    } catch (...) {
        // A send never throws: the caller treats false as "not sent".
        qCDebug(lcInterviewSessionTransport) << "Text send failed";
        return false;
    }
}

} // namespace vq
