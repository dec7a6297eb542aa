#include "sse.h"

#include <QStringDecoder>

namespace vq {

namespace {

// Length of the longest prefix of `bytes` that does not end inside a UTF-8 sequence. Bytes that
// cannot start a sequence are left to the decoder, which reports them.
qsizetype completeUtf8Prefix(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue; // continuation byte: keep looking for the lead byte
        }
        qsizetype length = 1;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
        }
        return length > back ? size - back : size;
    }
    return size;
}

// Length of the longest prefix of `bytes` made of whole well-formed UTF-8 sequences (the table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF).
qsizetype wellFormedUtf8Prefix(QByteArrayView bytes)
{
    const auto byteAt = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto inRange = [&](qsizetype i, unsigned char low, unsigned char high) {
        return i < bytes.size() && byteAt(i) >= low && byteAt(i) <= high;
    };
    qsizetype at = 0;
    while (at < bytes.size()) {
        const unsigned char lead = byteAt(at);
        qsizetype length = 0;
        if (lead <= 0x7F) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = inRange(at + 1, 0x80, 0xBF) ? 2 : 0;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            length = inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) ? 3 : 0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            length = inRange(at + 1, low, high) && inRange(at + 2, 0x80, 0xBF) && inRange(at + 3, 0x80, 0xBF) ? 4 : 0;
        }
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return at;
}

// The text of `bytes`, which must be well-formed UTF-8. When they are not, `valid` holds the text
// of the well-formed part before the first fault and the result is none.
std::optional<QString> decodeUtf8Strict(QByteArrayView bytes, QString &valid)
{
    // Keeps a leading U+FEFF as a character: the line rules decide what to do with it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        return text;
    }
    QStringDecoder prefixDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    valid = prefixDecoder.decode(bytes.first(wellFormedUtf8Prefix(bytes)));
    return std::nullopt;
}

bool isDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString SseEvent::toString() const
{
    return QStringLiteral("SseEvent(event: ") + event + QStringLiteral(", data: ") + data + QStringLiteral(", id: ")
        + id.value_or(QStringLiteral("null")) + QStringLiteral(", retry: ") + (retry ? QString::number(*retry) : QStringLiteral("null"))
        + QLatin1Char(')');
}

SseResponseException::SseResponseException(int statusCode, std::optional<QString> contentType, QString body)
    : Exception(QStringLiteral("SseResponseException"))
    , m_statusCode(statusCode)
    , m_contentType(std::move(contentType))
    , m_body(std::move(body))
{ }

QString SseResponseException::toString() const
{
    return QStringLiteral("SseResponseException(statusCode: %1, contentType: %2)")
        .arg(m_statusCode)
        .arg(m_contentType.value_or(QStringLiteral("missing")));
}

QList<SseEvent> SseParser::feed(QByteArrayView bytes)
{
    QList<SseEvent> out;
    feed(bytes, out);
    return out;
}

void SseParser::feed(QByteArrayView bytes, QList<SseEvent> &out)
{
    // Decoded a slice at a time, so that a huge chunk costs no copy of its own size and a line
    // beyond its bound is refused before the rest is read.
    constexpr qsizetype slice = 64 * 1024;
    while (!bytes.isEmpty()) {
        const qsizetype take = std::min(bytes.size(), slice);
        m_undecoded.append(bytes.data(), take);
        bytes = bytes.sliced(take);
        const qsizetype complete = completeUtf8Prefix(m_undecoded);
        QString valid;
        const std::optional<QString> text = decodeUtf8Strict(QByteArrayView(m_undecoded).first(complete), valid);
        if (!text) {
            // The events completed before the fault are still the stream's: parse them first.
            m_undecoded.clear();
            processText(valid, out);
            throw FormatException(QStringLiteral("Malformed UTF-8 in event stream"));
        }
        m_undecoded.remove(0, complete);
        processText(*text, out);
    }
}

QList<SseEvent> SseParser::finish()
{
    QList<SseEvent> out;
    if (!m_undecoded.isEmpty()) {
        m_undecoded.clear();
        throw FormatException(QStringLiteral("Event stream ended inside a UTF-8 sequence"));
    }
    if (!m_line.isEmpty()) {
        processLine(std::exchange(m_line, {}), out);
    }
    dispatch(out);
    return out;
}

void SseParser::reset()
{
    *this = SseParser();
}

void SseParser::processText(QStringView text, QList<SseEvent> &out)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            if (m_afterCr) {
                m_afterCr = false; // the LF of a CR LF pair
                continue;
            }
            processLine(std::exchange(m_line, {}), out);
        } else if (c == u'\r') {
            m_afterCr = true;
            processLine(std::exchange(m_line, {}), out);
        } else {
            m_afterCr = false;
            if (m_line.size() >= maxLineLength) {
                throw FormatException(QStringLiteral("Event stream line is longer than 1 MiB"));
            }
            m_line.append(c);
        }
    }
}

void SseParser::processLine(QString line, QList<SseEvent> &out)
{
    const qsizetype bom = line.indexOf(QChar(0xFEFF));
    if (bom >= 0) {
        line.remove(bom, 1);
    }
    if (line.isEmpty()) {
        dispatch(out);
        return;
    }
    if (line.startsWith(u':')) {
        return;
    }
    QString field = line;
    QString value;
    const qsizetype colon = line.indexOf(u':');
    if (colon >= 0) {
        field = line.left(colon);
        value = line.mid(colon + 1);
        if (value.startsWith(u' ')) {
            value.remove(0, 1);
        }
    }
    if (field == QStringLiteral("event")) {
        m_eventName = value;
    } else if (field == QStringLiteral("data")) {
        if (m_data.size() + value.size() + 1 > maxEventDataLength) {
            throw FormatException(QStringLiteral("Event data is longer than 8 MiB"));
        }
        m_data += value;
        m_data += u'\n';
    } else if (field == QStringLiteral("id")) {
        if (!value.contains(QChar(0))) {
            m_id = value;
        }
    } else if (field == QStringLiteral("retry")) {
        bool ok = false;
        const qint64 retry = value.toLongLong(&ok);
        if (isDigits(value) && ok) {
            m_retry = retry;
        }
    }
}

void SseParser::dispatch(QList<SseEvent> &out)
{
    if (!m_data.isEmpty()) {
        SseEvent event;
        event.event = m_eventName.isEmpty() ? QStringLiteral("message") : m_eventName;
        event.data = m_data.chopped(1);
        event.id = m_id;
        event.retry = m_retry;
        out.append(std::move(event));
    }
    m_eventName.clear();
    m_data.clear();
    m_id.reset();
}

} // namespace vq
