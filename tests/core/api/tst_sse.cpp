#include "api_test_rig.h"
#include "suite_main.h"

#include "api/sse_client.h"
#include "utils/type_error.h"

#include <QJsonArray>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QList<vq::SseEvent>)

namespace {

SseEvent sse(const QString &data, const QString &name = QStringLiteral("message"), std::optional<QString> id = std::nullopt,
    std::optional<qint64> retry = std::nullopt)
{
    SseEvent e;
    e.event = name;
    e.data = data;
    e.id = std::move(id);
    e.retry = retry;
    return e;
}

QList<SseEvent> parseInPieces(const QByteArray &stream, const QList<qsizetype> &cuts)
{
    SseParser parser;
    QList<SseEvent> out;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        out += parser.feed(QByteArrayView(stream).sliced(from, cut - from));
        from = cut;
    }
    out += parser.feed(QByteArrayView(stream).sliced(from));
    out += parser.finish();
    return out;
}

QString describe(const QList<SseEvent> &events)
{
    QStringList texts;
    for (const auto &e : events) {
        texts.append(e.toString());
    }
    return texts.join(u'\n');
}

// What a listener saw of a stream.
template<typename T> struct Seen {
    QList<T> items;
    QStringList errors;
    QList<std::exception_ptr> errorPtrs;
    bool done = false;

    typename Stream<T>::Listener listener()
    {
        return { [this](const T &item) { items.append(item); },
            [this](const std::exception_ptr &error) {
                errors.append(exceptionText(error));
                errorPtrs.append(error);
            },
            [this] { done = true; } };
    }
};

Route eventStream(const QByteArray &method = "GET")
{
    Route route;
    route.method = method;
    route.path = QStringLiteral("/api/resumes/import_jobs/{id}/events");
    if (method == "GET") {
        route.requiredHeaders = { { "Accept", "text/event-stream" }, { "Cache-Control", "no-cache" } };
        route.optionalHeaders = { "Last-Event-ID" };
    } else {
        route.path = QStringLiteral("/api/interview/written_exam_question/v3");
        route.requiredHeaders = { { "Accept", "text/event-stream" }, { "Cache-Control", "no-cache" } };
        route.jsonContentType = "application/json";
    }
    return route;
}

} // namespace

class TestSse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every stream gives the same events however the bytes are split: at every single point, and
    // one byte at a time.
    void parserAtEverySplit_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<SseEvent>>("events");

        QTest::newRow("multi-line data") << QByteArray("data: a\ndata: b\n\n") << QList { sse(QStringLiteral("a\nb")) };
        QTest::newRow("comment changes nothing") << QByteArray(": keep-alive\ndata: x\n: more\n\n") << QList { sse(QStringLiteral("x")) };
        QTest::newRow("byte-order mark at the start") << QByteArray("\xEF\xBB\xBF"
                                                                    "data: x\n\n")
                                                      << QList { sse(QStringLiteral("x")) };
        QTest::newRow("byte-order mark inside a field name") << QByteArray("da\xEF\xBB\xBFta: x\n\n") << QList { sse(QStringLiteral("x")) };
        QTest::newRow("only the first mark of a line goes")
            << QByteArray("data: \xEF\xBB\xBFx\xEF\xBB\xBF\n\n") << QList { sse(QStringLiteral("x\uFEFF")) };
        QTest::newRow("CRLF line ends") << QByteArray("event: job\r\ndata: 1\r\n\r\ndata: 2\r\n\r\n")
                                        << QList { sse(QStringLiteral("1"), QStringLiteral("job")), sse(QStringLiteral("2")) };
        QTest::newRow("CR line ends") << QByteArray("data: 1\r\rdata: 2\r\r")
                                      << QList { sse(QStringLiteral("1")), sse(QStringLiteral("2")) };
        QTest::newRow("CR then CRLF") << QByteArray("data: 1\r\r\ndata: 2\n\n")
                                      << QList { sse(QStringLiteral("1")), sse(QStringLiteral("2")) };
        QTest::newRow("id holding NUL is ignored")
            << QByteArray("id: 5\ndata: a\n\nid: x") + QByteArray(1, '\0') + QByteArray("y\ndata: b\n\n")
            << QList { sse(QStringLiteral("a"), QStringLiteral("message"), QStringLiteral("5")), sse(QStringLiteral("b")) };
        QTest::newRow("id without data is not carried over") << QByteArray("id: 1\n\ndata: x\n\n") << QList { sse(QStringLiteral("x")) };
        QTest::newRow("retry kept for later events") << QByteArray("retry: 3000\ndata: a\n\nretry: -1\ndata: b\n\nretry: soon\ndata: c\n\n")
                                                     << QList { sse(QStringLiteral("a"), QStringLiteral("message"), std::nullopt, 3000),
                                                            sse(QStringLiteral("b"), QStringLiteral("message"), std::nullopt, 3000),
                                                            sse(QStringLiteral("c"), QStringLiteral("message"), std::nullopt, 3000) };
        QTest::newRow("event at end of stream without blank line")
            << QByteArray("data: first\n\ndata: last\n") << QList { sse(QStringLiteral("first")), sse(QStringLiteral("last")) };
        QTest::newRow("unterminated last line") << QByteArray("data: last") << QList { sse(QStringLiteral("last")) };
        QTest::newRow("no blank after the colon") << QByteArray("data:x\n\n") << QList { sse(QStringLiteral("x")) };
        QTest::newRow("two blanks keep one") << QByteArray("data:  x\n\n") << QList { sse(QStringLiteral(" x")) };
        QTest::newRow("event name resets after dispatch") << QByteArray(
            "event: job\ndata: 1\n\ndata: 2\n\n") << QList { sse(QStringLiteral("1"), QStringLiteral("job")), sse(QStringLiteral("2")) };
        QTest::newRow("empty event name is message") << QByteArray("event:\ndata: 1\n\n") << QList { sse(QStringLiteral("1")) };
        QTest::newRow("blank lines alone emit nothing") << QByteArray("\n\n\r\n") << QList<SseEvent> {};
        QTest::newRow("field without colon") << QByteArray("data\n\n") << QList { sse(QString()) };
        QTest::newRow("unknown fields ignored") << QByteArray("foo: bar\ndata: x\n\n") << QList { sse(QStringLiteral("x")) };
        QTest::newRow("multi-byte characters") << QByteArray("data: 简历✓😀\n\n") << QList { sse(QStringLiteral("简历✓😀")) };
        QTest::newRow("JSON payload") << QByteArray("event: preview\ndata: {\"a\": [1, 2]}\n\n")
                                      << QList { sse(QStringLiteral("{\"a\": [1, 2]}"), QStringLiteral("preview")) };
    }
    void parserAtEverySplit()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<SseEvent>, events);

        const QList<SseEvent> whole = parseInPieces(stream, {});
        QVERIFY2(whole == events, qPrintable(describe(whole)));
        for (qsizetype cut = 1; cut < stream.size(); ++cut) {
            const QList<SseEvent> split = parseInPieces(stream, { cut });
            QVERIFY2(split == events, qPrintable(QStringLiteral("split at %1:\n").arg(cut) + describe(split)));
        }
        QList<qsizetype> everyByte;
        for (qsizetype cut = 1; cut < stream.size(); ++cut) {
            everyByte.append(cut);
        }
        const QList<SseEvent> bytewise = parseInPieces(stream, everyByte);
        QVERIFY2(bytewise == events, qPrintable(describe(bytewise)));
    }

    void malformedUtf8()
    {
        SseParser invalid;
        QVERIFY_THROWS_EXCEPTION(FormatException, invalid.feed("data: \xff\n\n"));

        SseParser truncated;
        QVERIFY(truncated.feed("data: \xE7\xAE").isEmpty());
        QVERIFY_THROWS_EXCEPTION(FormatException, truncated.finish());
    }

    // The events completed before a malformed byte are the stream's, delivered ahead of the error,
    // also when the fault comes in the same piece of bytes; the partial event after them is not.
    void eventsBeforeMalformedUtf8_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("data");

        QTest::newRow("invalid byte") << QByteArray("data: \xe7\xae\x80\n\n\xff") << QStringList{ QStringLiteral("\u7b80") };
        QTest::newRow("two events, fault in a partial third")
            << QByteArray("data: a\n\ndata: b\n\ndata: c\xff\n\n") << QStringList{ QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("stray continuation byte") << QByteArray("data: a\n\n\x80") << QStringList{ QStringLiteral("a") };
        QTest::newRow("lead byte without its continuation") << QByteArray("data: a\n\n\xe7" "A") << QStringList{ QStringLiteral("a") };
        QTest::newRow("overlong form") << QByteArray("data: a\n\n\xc0\x80") << QStringList{ QStringLiteral("a") };
        QTest::newRow("overlong three-byte form") << QByteArray("data: a\n\n\xe0\x9f\xbf") << QStringList{ QStringLiteral("a") };
        QTest::newRow("surrogate") << QByteArray("data: a\n\n\xed\xa0\x80") << QStringList{ QStringLiteral("a") };
        QTest::newRow("beyond U+10FFFF") << QByteArray("data: a\n\n\xf4\x90\x80\x80") << QStringList{ QStringLiteral("a") };
        QTest::newRow("four-byte character, then fault")
            << QByteArray("data: \xf0\x9f\x98\x80\n\n\xff") << QStringList{ QStringLiteral("\U0001F600") };
        QTest::newRow("fault at the start") << QByteArray("\xff" "data: a\n\n") << QStringList{};
        QTest::newRow("overlong four-byte form") << QByteArray("data: a\n\n\xf0\x8f\xbf\xbf") << QStringList{ QStringLiteral("a") };
        QTest::newRow("lead byte above F4") << QByteArray("data: a\n\n\xf5\x80\x80\x80") << QStringList{ QStringLiteral("a") };
        QTest::newRow("lead byte C1") << QByteArray("data: a\n\n\xc1\xbf") << QStringList{ QStringLiteral("a") };
        QTest::newRow("truncated three-byte form") << QByteArray("data: a\n\n\xe7\xae" "A") << QStringList{ QStringLiteral("a") };
        QTest::newRow("fault inside an event") << QByteArray("data: a\xe7\xae\n\ndata: b\n\n") << QStringList{};
        // The first and last character of every length and range, well-formed ahead of the fault.
        QTest::newRow("every boundary character, then a fault")
            << QByteArray("data: \x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xec\xbf\xbf\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
                          "\xf0\x90\x80\x80\xf3\xbf\xbf\xbf\xf4\x8f\xbf\xbf\n\n\xff")
            << QStringList{ QString::fromUcs4(U"\u007f\u0080\u07ff\u0800\ucfff\ud7ff\ue000\uffff\U00010000\U000FFFFF\U0010FFFF") };
    }
    void eventsBeforeMalformedUtf8()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, data);
        SseParser parser;
        QList<SseEvent> events;
        QVERIFY_THROWS_EXCEPTION(FormatException, parser.feed(stream, events));
        QStringList delivered;
        for (const auto &event : events) {
            delivered.append(event.data);
        }
        QCOMPARE(delivered, data);
    }

    // Through a real stream: the event before the malformed byte, then the error, then the end.
    void malformedUtf8EndsTheStreamAfterItsEvents()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendChunk("data: 1\n\n\xff");
        });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.items, QList<SseEvent>{ sse(QStringLiteral("1")) });
        QCOMPARE(seen.errors, QStringList{ QStringLiteral("FormatException: Malformed UTF-8 in event stream") });
    }

    // A line or an event's data beyond its bound ends the parse with an error, however the bytes
    // are split, instead of growing without limit; at the bound it is still read.
    void boundsOfLineAndData_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<qsizetype>("piece"); // 0: the whole stream at once
        QTest::addColumn<QString>("error");   // empty: one event, no error

        // A line holds at most 1 MiB (1048576 code units), an event's data at most 8 MiB.
        constexpr qsizetype lineBound = 1048576;
        constexpr qsizetype dataBound = 8388608;
        const QByteArray lineAtBound = "data: " + QByteArray(lineBound - 6, 'x') + "\n\n";
        const QByteArray longLine = QByteArray(lineBound + 1, 'x');
        const QString lineError = QStringLiteral("FormatException: Event stream line is longer than 1 MiB");
        QTest::newRow("line at the bound") << lineAtBound << qsizetype(0) << QString();
        QTest::newRow("line beyond, at once") << longLine << qsizetype(0) << lineError;
        QTest::newRow("line beyond, in pieces") << longLine << qsizetype(4093) << lineError;
        QTest::newRow("line beyond, no newline after data") << "data: " + longLine << qsizetype(0) << lineError;

        // 1023 characters and the joining newline: 1 KiB per line.
        const QByteArray dataLine = "data: " + QByteArray(1023, 'y') + "\n";
        const qsizetype linesAtBound = dataBound / 1024;
        QTest::newRow("data at the bound") << dataLine.repeated(linesAtBound) + "\n" << qsizetype(65536) << QString();
        QTest::newRow("data beyond") << dataLine.repeated(linesAtBound + 1) + "\n" << qsizetype(65536)
                                     << QStringLiteral("FormatException: Event data is longer than 8 MiB");
    }
    void boundsOfLineAndData()
    {
        QFETCH(QByteArray, stream);
        QFETCH(qsizetype, piece);
        QFETCH(QString, error);
        SseParser parser;
        QList<SseEvent> events;
        QString raised;
        try {
            const qsizetype step = piece > 0 ? piece : stream.size();
            for (qsizetype from = 0; from < stream.size(); from += step) {
                events += parser.feed(QByteArrayView(stream).sliced(from, std::min(step, stream.size() - from)));
            }
            events += parser.finish();
        } catch (const FormatException &e) {
            raised = e.toString();
        }
        QCOMPARE(raised, error);
        QCOMPARE(events.size(), error.isEmpty() ? 1 : 0);
    }

    // Through a real stream: an endless line is the stream's error, then its end.
    void endlessLineEndsTheStream()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("1"));
            // 1 MiB of line after "data: ".
            exchange.sendChunk("data: " + QByteArray(1048576, 'x'));
        });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.items.size(), 1);
        QCOMPARE(seen.errors, QStringList{QStringLiteral("FormatException: Event stream line is longer than 1 MiB")});
    }

    void eventText()
    {
        QCOMPARE(sse(QStringLiteral("d"), QStringLiteral("job"), QStringLiteral("7"), 3000).toString(),
            QStringLiteral("SseEvent(event: job, data: d, id: 7, retry: 3000)"));
        QCOMPARE(sse(QStringLiteral("d")).toString(), QStringLiteral("SseEvent(event: message, data: d, id: null, retry: null)"));
        QCOMPARE(SseResponseException(404, std::nullopt, QStringLiteral("body")).toString(),
            QStringLiteral("SseResponseException(statusCode: 404, contentType: missing)"));
    }

    // Events reach the listener as their bytes arrive, not when the stream ends; the stream's
    // headers are the common ones plus authorization and Last-Event-ID.
    void rawStreamDeliversAsBytesArrive()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) { exchange.startStream(200, "Text/Event-Stream; charset=UTF-8"); });
        StreamResponse<SseEvent> response
            = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"), QStringLiteral("41"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_COMPARE(rig.cloud.requests().size(), 1);
        const RecordedRequest &sent = rig.cloud.requests().first();
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(sent.header("last-event-id"), QByteArray("41"));

        Exchange *exchange = rig.cloud.findChildren<Exchange *>().constFirst();
        exchange->sendChunk("event: job\nda");
        exchange->sendChunk("ta: {\"state\":\"running\"}\nid: 42\n");
        exchange->sendChunk("\n");
        QTRY_COMPARE(seen.items.size(), 1);
        QCOMPARE(seen.items.first(), sse(QStringLiteral("{\"state\":\"running\"}"), QStringLiteral("job"), QStringLiteral("42")));
        QVERIFY(!seen.done);
        exchange->sendChunk("event: preview\ndata: tail");
        exchange->endStream();
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.items.size(), 2);
        QCOMPARE(seen.items.last(), sse(QStringLiteral("tail"), QStringLiteral("preview")));
        QVERIFY(seen.errors.isEmpty());
    }

    // Cancelling mid-way ends the stream for the listener and closes the connection.
    void cancelMidStream()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("1"));
        });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_COMPARE(seen.items.size(), 1);
        QPointer<Exchange> exchange = rig.cloud.findChildren<Exchange *>().constFirst();
        response.cancel();
        QVERIFY(seen.done);
        QVERIFY(seen.errors.isEmpty());
        QTRY_VERIFY(!exchange || !exchange->isConnected());
        if (exchange) {
            exchange->sendEvent(QStringLiteral("2"));
        }
        response.cancel();
        QCOMPARE(seen.items.size(), 1);
    }

    // A stream cancelled while its headers are still being gathered never sends its request: the
    // event stream (GET) and the answer stream that posts a body alike. A stream opened after it,
    // once the headers come at once, is the only request the cloud sees, and it carries them.
    void cancelBeforeTheRequestLeaves_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET event stream") << QByteArray("GET");
        QTest::newRow("POST answer stream") << QByteArray("POST");
    }
    void cancelBeforeTheRequestLeaves()
    {
        QFETCH(QByteArray, method);
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(method), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("{}"));
            exchange.endStream();
        });
        const QJsonObject body { { QStringLiteral("image_ids"), QJsonArray { QStringLiteral("i1") } } };
        auto open = [&rig, &method, &body] {
            return method == "GET" ? rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"))
                                   : rig.client->sendStreamRequest(QStringLiteral("/api/interview/written_exam_question/v3"), body,
                                         [](const QJsonValue &) { return SseEvent {}; });
        };
        rig.deviceInfo.slow = true;
        StreamResponse<SseEvent> cancelled = open();
        Seen<SseEvent> seen;
        cancelled.stream.listen(this, seen.listener());
        cancelled.cancel();
        rig.clock.advance(500ms);
        QTRY_VERIFY(seen.done);
        QVERIFY(seen.items.isEmpty());

        rig.deviceInfo.release();
        StreamResponse<SseEvent> next = open();
        Seen<SseEvent> nextSeen;
        next.stream.listen(this, nextSeen.listener());
        QTRY_VERIFY(nextSeen.done);
        QCOMPARE(nextSeen.items.size(), 1);
        QCOMPARE(rig.cloud.requests().size(), 1);
        const RecordedRequest &sent = rig.cloud.requests().first();
        QCOMPARE(sent.method, method);
        QVERIFY2(sent.violations.isEmpty(), qPrintable(sent.violations.join(u'\n')));
        QCOMPARE(sent.header("x-app-biz"), QByteArray("interview"));
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-1"));
    }

    // A connection dropped in the middle of a stream is an error, then the end.
    void droppedMidStream()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("1"));
        });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_COMPARE(seen.items.size(), 1);
        rig.cloud.findChildren<Exchange *>().constFirst()->drop();
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.errors.size(), 1);
        QVERIFY2(seen.errors.first().startsWith(QStringLiteral("NetworkException")), qPrintable(seen.errors.first()));
    }

    // A refused event stream becomes an ApiError carrying the business code of its body; a 401
    // runs the sign-out hooks once.
    void refusedRawStream_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("businessCode");
        QTest::addColumn<int>("hooks");
        QTest::newRow("JSON business error") << 200 << QByteArray("application/json") << QByteArray(R"({"code":407002})") << 407002LL << 0;
        QTest::newRow("fractional code") << 200 << QByteArray("application/json") << QByteArray(R"({"code":7.5})") << 0LL << 0;
        QTest::newRow("no content type") << 200 << QByteArray() << QByteArray("data: x\n\n") << 0LL << 0;
        QTest::newRow("server error") << 500 << QByteArray("text/html") << QByteArray("<html>") << 0LL << 0;
        QTest::newRow("expired login") << 401 << QByteArray("application/json") << QByteArray(R"({"code":401})") << 401LL << 2;
    }
    void refusedRawStream()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(qint64, businessCode);
        QFETCH(int, hooks);

        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), reply::status(status, body, contentType));
        int ran = 0;
        rig.client->setOnUnauthorized([&ran] { ++ran; });
        rig.client->setOnLoginRequired([&ran] { ++ran; });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.errorPtrs.size(), 1);
        QVERIFY(seen.items.isEmpty());
        const auto error = Result<void>::error(seen.errorPtrs.first()).errorAs<ApiError>();
        QVERIFY2(error, qPrintable(seen.errors.first()));
        QCOMPARE(error->httpStatusCode(), status);
        QCOMPARE(error->businessCode(), businessCode);
        QCOMPARE(error->response(), QString::fromUtf8(body));
        QCOMPARE(ran, hooks);
    }

    // A stream refused 401 for a login replaced while it was opening (signed out and in again)
    // runs no hook: the login in place stays. Refused for the login in place, both run.
    void refusedStreamOfAReplacedLogin_data()
    {
        QTest::addColumn<QString>("inPlaceAtTheAnswer");
        QTest::addColumn<int>("hooks");
        QTest::newRow("replaced") << "Bearer next" << 0;
        QTest::newRow("the same") << "Bearer tok-1" << 2;
    }
    void refusedStreamOfAReplacedLogin()
    {
        QFETCH(QString, inPlaceAtTheAnswer);
        QFETCH(int, hooks);
        ApiRig rig;
        rig.signIn();
        QString authorization = QStringLiteral("Bearer tok-1");
        rig.client->setAuthHeaderProvider([&authorization] { return std::optional(authorization); });
        const Handler refused = reply::status(401, R"({"code":401,"msg":"expired"})");
        rig.cloud.route(eventStream(), [&](Exchange &exchange) {
            authorization = inPlaceAtTheAnswer;
            refused(exchange);
        });
        int ran = 0;
        rig.client->setOnUnauthorized([&ran] { ++ran; });
        rig.client->setOnLoginRequired([&ran] { ++ran; });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        Seen<SseEvent> seen;
        response.stream.listen(this, seen.listener());
        QTRY_VERIFY(seen.done);
        QCOMPARE(Result<void>::error(seen.errorPtrs.value(0)).errorAs<ApiError>()->httpStatusCode(), 401);
        QCOMPARE(ran, hooks);
    }

    // The answer stream posts its JSON body; each event is decoded and parsed, a bad one (whatever
    // its reader throws) is an error and the stream goes on; a refusal stays an SseResponseException without hooks.
    void postStream()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream("POST"), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral(R"({"delta":"Hel"})"));
            exchange.sendEvent(QStringLiteral("not json"));
            exchange.sendEvent(QStringLiteral(R"({"nodelta":1})"));
            exchange.sendEvent(QStringLiteral(R"({"delta":5})"));
            exchange.sendEvent(QStringLiteral(R"({"delta":"lo"})"));
            exchange.endStream();
        });
        auto parser = [](const QJsonValue &value) {
            if (!value.toObject().contains(QStringLiteral("delta"))) {
                throw FormatException(QStringLiteral("delta missing"));
            }
            // A strict reader's error is no std::exception; it must not abort the process.
            if (!value.toObject().value(QStringLiteral("delta")).isString()) {
                throw TypeError(QStringLiteral("delta must be text"));
            }
            return value.toObject().value(QStringLiteral("delta")).toString();
        };
        const QJsonObject body { { QStringLiteral("image_ids"), QJsonArray { QStringLiteral("i1") } } };
        StreamResponse<QString> response
            = rig.client->sendStreamRequest(QStringLiteral("/api/interview/written_exam_question/v3"), body, parser);
        Seen<QString> seen;
        response.stream.listen(this, seen.listener());
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.items, (QList<QString> { QStringLiteral("Hel"), QStringLiteral("lo") }));
        QCOMPARE(seen.errors,
            (QStringList { QStringLiteral("FormatException: Event data is not JSON"), QStringLiteral("FormatException: delta missing"),
                QStringLiteral("TypeError: delta must be text") }));
        QCOMPARE(rig.cloud.requests().first().json(), QJsonValue(body));

        int hooks = 0;
        rig.client->setOnUnauthorized([&hooks] { ++hooks; });
        rig.cloud.script("POST", QStringLiteral("/api/interview/written_exam_question/v3"), reply::status(401, R"({"code":401})"));
        StreamResponse<QString> refused
            = rig.client->sendStreamRequest(QStringLiteral("/api/interview/written_exam_question/v3"), body, parser);
        Seen<QString> refusal;
        refused.stream.listen(this, refusal.listener());
        QTRY_VERIFY(refusal.done);
        QCOMPARE(refusal.errors, QStringList { QStringLiteral("SseResponseException(statusCode: 401, contentType: application/json)") });
        QCOMPARE(hooks, 0);
    }

    // Whatever map's function throws for an item (a format error, a strict reader's TypeError,
    // anything) is an error of the mapped stream, which goes on.
    void mapTurnsEveryThrowIntoAnError()
    {
        auto [controller, source] = StreamController<int>::create();
        Stream<QString> mapped = source.map([](const int &item) -> QString {
            switch (item) {
            case 1:
                throw FormatException(QStringLiteral("one"));
            case 2:
                throw TypeError(QStringLiteral("two"));
            case 3:
                throw 3;
            default:
                return QString::number(item);
            }
        });
        Seen<QString> seen;
        mapped.listen(this, seen.listener());
        for (const int item : {0, 1, 2, 3, 4}) {
            controller.add(item);
        }
        controller.close();
        QTRY_VERIFY(seen.done);
        QCOMPARE(seen.items, (QList<QString>{QStringLiteral("0"), QStringLiteral("4")}));
        QCOMPARE(seen.errors, (QStringList{QStringLiteral("FormatException: one"), QStringLiteral("TypeError: two"),
                                           QStringLiteral("unknown error")}));
    }

    // map converts items and keeps the source's cancel action.
    void mapKeepsCancel()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("abc"));
        });
        StreamResponse<qsizetype> lengths
            = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events")).map([](const SseEvent &e) {
                  return e.data.size();
              });
        Seen<qsizetype> seen;
        lengths.stream.listen(this, seen.listener());
        QTRY_COMPARE(seen.items, QList<qsizetype> { 3 });
        lengths.cancel();
        QVERIFY(seen.done);
        QTRY_VERIFY(rig.cloud.findChildren<Exchange *>().isEmpty() || !rig.cloud.findChildren<Exchange *>().constFirst()->isConnected());
    }

    // A listener whose owner goes away stops the stream at its source.
    void listenerContextEndsTheStream()
    {
        ApiRig rig;
        rig.signIn();
        rig.cloud.route(eventStream(), [](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("1"));
        });
        StreamResponse<SseEvent> response = rig.client->sendRawSseRequest(QStringLiteral("/api/resumes/import_jobs/j1/events"));
        auto owner = std::make_unique<QObject>();
        Seen<SseEvent> seen;
        response.stream.listen(owner.get(), seen.listener());
        QTRY_COMPARE(seen.items.size(), 1);
        QPointer<Exchange> exchange = rig.cloud.findChildren<Exchange *>().constFirst();
        owner.reset();
        QTRY_VERIFY(!exchange || !exchange->isConnected());
        QVERIFY(!seen.done);
    }

    // The client on its own: a POST client sends its body as JSON; a GET client with a body sends
    // none.
    void clientBodies()
    {
        FakeCloud cloud;
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        Route post;
        post.method = "POST";
        post.path = QStringLiteral("/stream");
        post.auth = Auth::None;
        post.apiHeaders = false;
        post.jsonContentType = "application/json";
        post.requiredHeaders = { { "Accept", "text/event-stream" }, { "Cache-Control", "no-cache" } };
        cloud.route(post, [](Exchange &e) {
            e.startStream();
            e.endStream();
        });
        Route get = post;
        get.method = "GET";
        get.jsonContentType.reset();
        cloud.route(get, [](Exchange &e) {
            e.startStream();
            e.endStream();
        });
        const QJsonObject body { { QStringLiteral("k"), 1 } };
        for (const QString &method : { QStringLiteral("post"), QStringLiteral("GET") }) {
            SseClient client(network, {}, cloud.url(QStringLiteral("/stream")), method, JsonBody(body).text());
            Seen<SseEvent> seen;
            client.connect().listen(this, seen.listener());
            QTRY_VERIFY(seen.done);
            QVERIFY2(seen.errors.isEmpty(), qPrintable(seen.errors.join(u'\n')));
            QVERIFY(client.isClosed());
        }
        QCOMPARE(cloud.requests().size(), 2);
        QCOMPARE(cloud.requests()[0].json(), QJsonValue(body));
        QVERIFY(cloud.requests()[1].body.isEmpty());
    }

    // Deleting a client while its stream is open ends the stream there and then; a listener that
    // throws at that end must not take the process down from the destructor.
    void deletingClientSurvivesAThrowingListener()
    {
        FakeCloud cloud;
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        Route open;
        open.path = QStringLiteral("/stream");
        open.auth = Auth::None;
        open.apiHeaders = false;
        open.requiredHeaders = { { "Accept", "text/event-stream" }, { "Cache-Control", "no-cache" } };
        cloud.route(open, [](Exchange &e) {
            e.startStream();
            e.sendEvent(QStringLiteral("first"));
        });
        auto client = std::make_unique<SseClient>(network, HeaderList {}, cloud.url(QStringLiteral("/stream")), QStringLiteral("GET"), std::nullopt);
        int items = 0;
        bool ended = false;
        client->connect().listen(this,
            { [&items](const SseEvent &) { ++items; }, [](const std::exception_ptr &) { },
                [&ended] {
                    ended = true;
                    throw std::runtime_error("listener failed at the end");
                } });
        QTRY_COMPARE(items, 1);
        client.reset();
        QVERIFY(ended);
    }
};

VQ_TEST_GUILESS_MAIN(TestSse)
#include "tst_sse.moc"
