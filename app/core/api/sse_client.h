#pragma once

#include "http_request.h"
#include "sse.h"
#include "stream_response.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

#include <optional>

namespace vq {

// Reads one server-sent event stream, as a GET or as a POST with a JSON body, and delivers its
// events as they arrive. It never reconnects: `retry` is only reported, and a resumed stream is a
// new request with "Last-Event-ID".
//
// Listeners see: the events; on a status other than 200 or a content type without
// "text/event-stream" one SseResponseException; on a connection failure or malformed UTF-8 one
// error; in every case then the end. close() (or cancelling the listener) ends the stream without
// an error.
class SseClient : public QObject
{
    Q_OBJECT

public:
    // A closed client; nothing is sent before connect() gets its listener.
    SseClient(QNetworkAccessManager &network, HeaderList headers, QString url, QString method = QStringLiteral("GET"),
        std::optional<QByteArray> jsonBody = std::nullopt, QObject *parent = nullptr);
    ~SseClient() override;

    // The stream of events; the request is sent when it gets its listener. A closed client starts
    // afresh (new request, empty parse state); an open one returns its current stream.
    Stream<SseEvent> connect();
    // Ends the stream (the listener sees its end, no error) and frees the connection. Idempotent.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    enum class Phase { Undecided, Streaming, Refused };

    void startListening();
    void decidePhase();
    void handleReadyRead();
    void handleFinished();
    void deliver(const QList<SseEvent> &events);
    // The events, then the end of the stream (if the client is still there): the fault that
    // stopped it, or the close when there is none.
    void deliverThenEnd(const QList<SseEvent> &events, std::exception_ptr error);
    void fail(std::exception_ptr error);

    QNetworkAccessManager &m_network;
    HeaderList m_headers;
    QString m_url;
    QString m_method;
    std::optional<QByteArray> m_body;

    std::optional<StreamController<SseEvent>> m_controller;
    QPointer<QNetworkReply> m_reply;
    bool m_closed = true;
    Phase m_phase = Phase::Undecided;
    int m_statusCode = 0;
    std::optional<QString> m_contentType;
    QByteArray m_refusedBody;
    SseParser m_parser;
};

} // namespace vq
