#pragma once

#include "utils/exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vq {

// One dispatched server-sent event.
struct SseEvent {
    // The last `event` field before the dispatch; "message" when none or empty.
    QString event = QStringLiteral("message");
    // The event's `data` lines joined with "\n".
    QString data;
    // This event's own `id`; none when it carried none.
    std::optional<QString> id;
    // The latest valid `retry` seen on the stream so far.
    std::optional<qint64> retry;

    // "SseEvent(event: …, data: …, id: …, retry: …)" with "null" for an absent id or retry.
    [[nodiscard]] QString toString() const;
    friend bool operator==(const SseEvent &, const SseEvent &) = default;
};

// An event-stream request answered with a status other than 200 or without an event-stream
// content type. The body is kept but is not part of the text.
class SseResponseException : public Exception
{
public:
    SseResponseException(int statusCode, std::optional<QString> contentType, QString body);

    [[nodiscard]] int statusCode() const { return m_statusCode; }
    [[nodiscard]] const std::optional<QString> &contentType() const { return m_contentType; }
    [[nodiscard]] const QString &body() const { return m_body; }
    // "SseResponseException(statusCode: <status>, contentType: <type or missing>)".
    [[nodiscard]] QString toString() const override;

private:
    int m_statusCode;
    std::optional<QString> m_contentType;
    QString m_body;
};

// The line rules of an event stream, fed with bytes as they arrive, split anywhere (inside a UTF-8
// sequence or between CR and LF). Lines end at LF, CR LF or CR. In every line the first U+FEFF is
// removed wherever it stands; an `id` holding U+0000 is ignored; `retry` takes digits only.
class SseParser
{
public:
    // Bounds of what the parser keeps, in UTF-16 code units: one line, and the data of one event.
    // A stream beyond them is broken (or hostile) and ends with an error instead of growing.
    static constexpr qsizetype maxLineLength = qsizetype(1) << 20;
    static constexpr qsizetype maxEventDataLength = qsizetype(8) << 20;

    // The events completed by `bytes`. Throws FormatException on malformed UTF-8 and on a line or
    // an event's data beyond its bound; the parser is then unusable until reset().
    QList<SseEvent> feed(QByteArrayView bytes);
    // The same, appending to `out`: when it throws, `out` still holds the events completed before
    // the fault, so that they can be delivered ahead of the error.
    void feed(QByteArrayView bytes, QList<SseEvent> &out);
    // End of the stream: processes an unterminated last line and delivers the pending event even
    // without its blank line. Throws FormatException when the stream ends inside a UTF-8 sequence.
    QList<SseEvent> finish();
    void reset();

private:
    void processText(QStringView text, QList<SseEvent> &out);
    void processLine(QString line, QList<SseEvent> &out);
    void dispatch(QList<SseEvent> &out);

    QByteArray m_undecoded;
    QString m_line;
    bool m_afterCr = false;
    QString m_eventName;
    QString m_data;
    std::optional<QString> m_id;
    std::optional<qint64> m_retry;
};

} // namespace vq
