#include "sse_client.h"

#include "api_errors.h"

#include <QJsonDocument>
#include <QDebug>

#include <exception>

namespace vq {

SseClient::SseClient(
    QNetworkAccessManager &network, HeaderList headers, QString url, QString method, std::optional<QByteArray> jsonBody, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_headers(std::move(headers))
    , m_url(std::move(url))
    , m_method(std::move(method))
    , m_body(std::move(jsonBody))
{ }

SseClient::~SseClient()
{
    // Closing ends the stream, which runs its listeners; whatever they throw must not leave a
    // destructor.
    try {
        close();
    } catch (const std::exception &error) {
        qWarning("SseClient: a listener threw while the stream closed: %s", error.what());
    } catch (...) {
        qWarning("SseClient: a listener threw while the stream closed");
    }
}

Stream<SseEvent> SseClient::connect()
{
    if (m_controller && !m_closed) {
        return m_controller->stream();
    }
    m_closed = false;
    m_phase = Phase::Undecided;
    m_statusCode = 0;
    m_contentType.reset();
    m_refusedBody.clear();
    m_parser.reset();
    auto [controller, stream] = StreamController<SseEvent>::create();
    QPointer<SseClient> self(this);
    controller.setOnListen([self] {
        if (self) {
            self->startListening();
        }
    });
    controller.setOnCancel([self] {
        if (self) {
            self->close();
        }
    });
    m_controller = controller;
    return stream;
}

void SseClient::startListening()
{
    if (m_closed) {
        return;
    }
    const QUrl url(m_url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) {
        fail(std::make_exception_ptr(FormatException(QStringLiteral("Invalid event-stream URL"))));
        return;
    }

    HeaderList headers { { "Accept", "text/event-stream" }, { "Cache-Control", "no-cache" } };
    for (const auto &[name, value] : std::as_const(m_headers)) {
        setHeader(headers, name, value);
    }
    const QByteArray method = m_method.toUpper().toLatin1();
    QByteArray payload;
    const bool sendsBody = method == "POST" && m_body.has_value();
    if (sendsBody) {
        setHeader(headers, "Content-Type", "application/json");
        payload = *m_body;
    }

    const QNetworkRequest request = makeNetworkRequest(url, headers);
    m_reply = sendOnce(m_network, request, method, payload);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, this, &SseClient::decidePhase);
    QObject::connect(m_reply, &QNetworkReply::readyRead, this, &SseClient::handleReadyRead);
    QObject::connect(m_reply, &QNetworkReply::finished, this, &SseClient::handleFinished);
}

void SseClient::decidePhase()
{
    if (m_phase != Phase::Undecided || !m_reply) {
        return;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return;
    }
    m_statusCode = status.toInt();
    if (m_reply->hasRawHeader("content-type")) {
        m_contentType = QString::fromLatin1(m_reply->rawHeader("content-type"));
    }
    const bool eventStream = m_contentType && m_contentType->toLower().contains(QStringLiteral("text/event-stream"));
    m_phase = (m_statusCode == 200 && eventStream) ? Phase::Streaming : Phase::Refused;
}

void SseClient::handleReadyRead()
{
    if (m_closed || !m_reply) {
        return;
    }
    decidePhase();
    if (m_phase == Phase::Refused) {
        m_refusedBody += m_reply->readAll();
        return;
    }
    if (m_phase != Phase::Streaming) {
        return;
    }
    const QByteArray bytes = m_reply->readAll();
    QList<SseEvent> events;
    try {
        m_parser.feed(bytes, events);
    } catch (const std::exception &) {
        deliverThenEnd(events, std::current_exception());
        return;
    }
    deliver(events);
}

void SseClient::handleFinished()
{
    if (m_closed || !m_reply) {
        return;
    }
    QNetworkReply *reply = m_reply;
    decidePhase();
    if (isTransportError(reply->error()) || m_phase == Phase::Undecided) {
        fail(std::make_exception_ptr(NetworkException(reply->error(), transportErrorText(*reply))));
        return;
    }
    if (m_phase == Phase::Refused) {
        m_refusedBody += reply->readAll();
        fail(std::make_exception_ptr(SseResponseException(m_statusCode, m_contentType, QString::fromUtf8(m_refusedBody))));
        return;
    }
    QList<SseEvent> events;
    std::exception_ptr error;
    try {
        m_parser.feed(reply->readAll(), events);
        events += m_parser.finish();
    } catch (const std::exception &) {
        error = std::current_exception();
    }
    deliverThenEnd(events, error);
}

void SseClient::deliver(const QList<SseEvent> &events)
{
    QPointer<SseClient> self(this);
    for (const auto &event : events) {
        // A listener may close the client, or drop it, while it handles an event.
        if (!self || m_closed || !m_controller) {
            return;
        }
        m_controller->add(event);
    }
}

void SseClient::deliverThenEnd(const QList<SseEvent> &events, std::exception_ptr error)
{
    // The events first; a listener may drop the client meanwhile.
    const QPointer<SseClient> self(this);
    deliver(events);
    if (!self) {
        return;
    }
    if (error) {
        fail(std::move(error));
    } else {
        close();
    }
}

void SseClient::fail(std::exception_ptr error)
{
    if (m_closed) {
        return;
    }
    if (m_controller) {
        m_controller->addError(std::move(error));
    }
    close();
}

void SseClient::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning()) {
            reply->abort();
        }
        reply->deleteLater();
    }
    if (m_controller) {
        const auto controller = *m_controller;
        m_controller.reset();
        controller.close();
    }
    m_parser.reset();
    m_refusedBody.clear();
}

} // namespace vq
