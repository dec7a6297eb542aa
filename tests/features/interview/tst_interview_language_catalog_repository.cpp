#include "interview/data/interview_language_catalog_repository.h"
#include "api/api_errors.h"
#include "suite_main.h"
#include "utils/timeout_exception.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_interview_api.h"
#include "in_memory_preferences_store.h"
#include "log_capture.h"

#include <QJsonDocument>
#include <QTest>

using namespace vq;
using vq::test::FakeClock;
using vq::test::FakeInterviewApi;
using vq::test::InMemoryPreferencesStore;
using vq::test::LogCapture;

namespace {

const QString kOrigin = QStringLiteral("https://api.example:443");
using LoadResult = Result<InterviewLanguageCatalogLoad>;

InterviewLanguagesApiModel wire(const QString &nodeId, const QString &revision, bool empty = false)
{
    InterviewLanguagesApiModel model;
    model.nodeId = nodeId;
    model.revision = revision;
    if (empty) {
        return model;
    }
    model.defaultSource = QStringLiteral("ja-JP");
    model.sources = {{QStringLiteral("ja-JP"), QStringLiteral("日本語") + revision, {QStringLiteral("en-US")}, QString()}};
    model.targets = {{QStringLiteral("en-US"), QStringLiteral("English"), {}, {}}};
    return model;
}

Result<InterviewLanguagesApiModel> ok(const InterviewLanguagesApiModel &model)
{
    return Result<InterviewLanguagesApiModel>::ok(model);
}

Result<InterviewLanguagesApiModel> apiError(int status, qint64 code = 0)
{
    return Result<InterviewLanguagesApiModel>::error(ApiError(status, code, QStringLiteral("{\"code\":1}")));
}

// A running load whose result the test collects once it completes.
struct RunningLoad {
    std::shared_ptr<std::optional<LoadResult>> result = std::make_shared<std::optional<LoadResult>>();
};

RunningLoad start(InterviewLanguageCatalogRepository &repository, const QString &locale,
                  std::optional<QString> edge = std::nullopt)
{
    RunningLoad load;
    auto runner = [](QCoro::Task<LoadResult> task, std::shared_ptr<std::optional<LoadResult>> out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(task));
    };
    runner(repository.load(locale, std::move(edge)), load.result);
    return load;
}

QString firstLabel(const LoadResult &result)
{
    return result.value().catalog.sources.value(0).label;
}

} // namespace

class TestInterviewLanguageCatalogRepository : public QObject
{
    Q_OBJECT

private:
    FakeClock m_clock;
    FakeInterviewApi m_api;
    InMemoryPreferencesStore m_store;
    std::shared_ptr<InterviewLanguageCatalogCacheState> m_state;
    std::unique_ptr<InterviewLanguageCatalogRepository> m_repository;

    LoadResult load(const QString &locale, std::optional<QString> edge = std::nullopt)
    {
        auto running = start(*m_repository, locale, std::move(edge));
        if (!*running.result) {
            qFatal("load did not complete");
        }
        return std::move(**running.result);
    }

    void newRepository()
    {
        m_repository = std::make_unique<InterviewLanguageCatalogRepository>(m_api, kOrigin, m_store, m_clock,
                                                                            InterviewLanguageCatalogRepository::defaultTimeout,
                                                                            m_state);
    }

private Q_SLOTS:
    void init()
    {
        m_api.autoLanguages = {};
        m_api.languageCalls.clear();
        m_store.values.clear();
        m_store.refuseWrites = false;
        m_state = std::make_shared<InterviewLanguageCatalogCacheState>();
        newRepository();
    }

    void cacheKeyEncodesOriginNodeAndLocale()
    {
        const QString key = InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("main"), QStringLiteral("zh-CN"));
        QVERIFY(key.startsWith(QStringLiteral("INTERVIEW_LANGUAGE_CATALOG_")));
        const QByteArray decoded = QByteArray::fromBase64(key.mid(27).toLatin1(), QByteArray::Base64UrlEncoding);
        const QByteArray expected = "[\"https://api.example:443\",\"main\",\"zh-CN\"]";
        QCOMPARE(decoded, expected);
        // Padding is kept.
        QVERIFY(key.endsWith(QLatin1Char('=')) || decoded.size() % 3 == 0);
        QVERIFY(key != InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("main"), QStringLiteral("en-US")));
    }

    void freshCatalogIsReturnedAndCached()
    {
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1")); };
        const LoadResult result = load(QStringLiteral("zh-CN"));
        QVERIFY(result.isOk());
        QVERIFY(!result.value().error);
        QCOMPARE(result.value().catalog.nodeId, QStringLiteral("main"));
        QCOMPARE(result.value().catalog.defaultSource, QStringLiteral("ja-JP"));
        // The main node is asked for without an edge node id.
        QCOMPARE(m_api.languageCalls.first()->edgeNodeId, QString());
        QCOMPARE(m_api.languageCalls.first()->locale, QStringLiteral("zh-CN"));
        const QString key = InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("main"), QStringLiteral("zh-CN"));
        QCOMPARE(m_store.values.value(key).toString().toUtf8(), wire(QStringLiteral("main"), "r1").toJson());
    }

    void edgeNodeHasItsOwnCatalog()
    {
        m_api.autoLanguages = [](const QString &, const QString &edge) { return ok(wire(edge, "r1")); };
        const LoadResult result = load(QStringLiteral("en-US"), QStringLiteral("sg-1"));
        QVERIFY(result.isOk());
        QCOMPARE(m_api.languageCalls.first()->edgeNodeId, QStringLiteral("sg-1"));
        QVERIFY(m_store.values.contains(
            InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("sg-1"), QStringLiteral("en-US"))));
        // An empty edge node id is the main node.
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1")); };
        QVERIFY(load(QStringLiteral("en-US"), QString()).isOk());
        QCOMPARE(m_api.languageCalls.last()->edgeNodeId, QString());
    }

    void failuresFallBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("edge"); // empty: the main node
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("node mismatch, zh") << "zh-CN" << "" << "mismatch" << "main" << "中文" << "FormatException: language catalog node mismatch";
        QTest::newRow("server error, en") << "en-US" << "" << "500" << "main" << "Chinese" << "API Error httpStatusCode: 500";
        QTest::newRow("not found") << "zh-CN" << "" << "404" << "main" << "中文" << "API Error httpStatusCode: 404";
        QTest::newRow("unreadable reply") << "zh-CN" << "" << "typeError" << "main" << "中文"
                                          << "FormatException: invalid language catalog response";
        QTest::newRow("format error") << "en-US" << "" << "format" << "main" << "Chinese" << "FormatException: invalid revision";
        // The fallback of an edge node is that node's: the picker offers its languages, and the
        // start is not blocked by a catalog of another node.
        QTest::newRow("server error, edge node") << "zh-CN" << "sg-1" << "500" << "sg-1" << "中文" << "API Error httpStatusCode: 500";
        QTest::newRow("node mismatch, edge node")
            << "en-US" << "sg-1" << "mismatch" << "sg-1" << "Chinese" << "FormatException: language catalog node mismatch";
        QTest::newRow("unreadable reply, edge node") << "en-US" << "sg-1" << "typeError" << "sg-1" << "Chinese"
                                                     << "FormatException: invalid language catalog response";
    }

    void failuresFallBack()
    {
        QFETCH(QString, locale);
        QFETCH(QString, edge);
        QFETCH(QString, kind);
        QFETCH(QString, nodeId);
        QFETCH(QString, firstLabel);
        QFETCH(QString, errorText);
        LogCapture logs;
        auto running = start(*m_repository, locale, edge.isEmpty() ? std::nullopt : std::optional<QString>(edge));
        auto &call = *m_api.languageCalls.last();
        if (kind == QStringLiteral("mismatch")) {
            call.answer(ok(wire(edge.isEmpty() ? QStringLiteral("sg-1") : QStringLiteral("main"), "r1")));
        } else if (kind == QStringLiteral("typeError")) {
            call.answerWithTypeError();
        } else if (kind == QStringLiteral("format")) {
            call.answer(Result<InterviewLanguagesApiModel>::error(FormatException(QStringLiteral("invalid revision"))));
        } else {
            call.answer(apiError(kind.toInt()));
        }
        QTRY_VERIFY(running.result->has_value());
        const LoadResult &result = **running.result;
        QVERIFY(result.isOk());
        QCOMPARE(result.value().catalog.nodeId, nodeId);
        QCOMPARE(::firstLabel(result), firstLabel);
        QCOMPARE(result.value().catalog.defaultSource, locale == QStringLiteral("zh-CN") ? QStringLiteral("zh-CN") : QStringLiteral("en-US"));
        QVERIFY2(result.value().errorText().startsWith(errorText), qPrintable(result.value().errorText()));
        const bool contractViolation = kind == QStringLiteral("mismatch") || kind == QStringLiteral("format")
            || kind == QStringLiteral("typeError");
        QCOMPARE(logs.contains(QStringLiteral("Interview language catalog contract violation")), contractViolation);
        // Nothing was cached by a failure.
        QVERIFY(m_store.values.isEmpty());
    }

    void timeoutGivesTheFallbackWithItsError()
    {
        auto running = start(*m_repository, QStringLiteral("zh-CN"));
        m_clock.advance(std::chrono::milliseconds(4999));
        QVERIFY(!*running.result);
        m_clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(running.result->has_value());
        const LoadResult &result = **running.result;
        QCOMPARE(result.value().catalog.defaultSource, QStringLiteral("zh-CN"));
        QCOMPARE(firstLabel(result), QStringLiteral("中文"));
        QVERIFY(result.value().errorText().startsWith(QStringLiteral("TimeoutException")));
        // A late answer changes nothing.
        m_api.languageCalls.first()->answer(ok(wire(QStringLiteral("main"), "late")));
        QVERIFY(m_store.values.isEmpty());
    }

    void clientAndBusinessErrorsAreReturned_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("code");
        QTest::newRow("401") << 401 << qint64(0);
        QTest::newRow("400") << 400 << qint64(0);
        QTest::newRow("business code") << 200 << qint64(407002);
    }

    void clientAndBusinessErrorsAreReturned()
    {
        QFETCH(int, status);
        QFETCH(qint64, code);
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1")); };
        QVERIFY(load(QStringLiteral("zh-CN")).isOk()); // something cached, still not used
        m_api.autoLanguages = [=](const QString &, const QString &) { return apiError(status, code); };
        const LoadResult result = load(QStringLiteral("zh-CN"));
        QVERIFY(result.isError());
        const auto error = result.errorAs<ApiError>();
        QVERIFY(error);
        QCOMPARE(error->httpStatusCode(), status);
        QCOMPARE(error->businessCode(), code);
    }

    void cachedCatalogServesFailures()
    {
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1")); };
        QVERIFY(load(QStringLiteral("zh-CN")).isOk());
        m_api.autoLanguages = [](const QString &, const QString &) {
            return Result<InterviewLanguagesApiModel>::error(Exception(QStringLiteral("connection refused")));
        };
        const LoadResult offline = load(QStringLiteral("zh-CN"));
        QCOMPARE(firstLabel(offline), QStringLiteral("日本語r1"));
        QVERIFY(offline.value().error);
        // 404 with a catalog that has sources: the built-in one instead.
        m_api.autoLanguages = [](const QString &, const QString &) { return apiError(404); };
        QCOMPARE(firstLabel(load(QStringLiteral("zh-CN"))), QStringLiteral("中文"));
    }

    void emptyCachedCatalogServesNotFound()
    {
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1", true)); };
        QVERIFY(load(QStringLiteral("en-US")).value().catalog.sources.isEmpty());
        m_api.autoLanguages = [](const QString &, const QString &) { return apiError(404); };
        const LoadResult result = load(QStringLiteral("en-US"));
        QVERIFY(result.value().catalog.sources.isEmpty());
        QVERIFY(result.value().error);
    }

    void storedCatalogOutlivesTheProcessState()
    {
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r7")); };
        QVERIFY(load(QStringLiteral("zh-CN")).isOk());
        // A new process: empty memory, same store.
        m_state = std::make_shared<InterviewLanguageCatalogCacheState>();
        newRepository();
        m_api.autoLanguages = [](const QString &, const QString &) { return apiError(503); };
        QCOMPARE(firstLabel(load(QStringLiteral("zh-CN"))), QStringLiteral("日本語r7"));
        // Another locale has no cache.
        QCOMPARE(firstLabel(load(QStringLiteral("en-US"))), QStringLiteral("Chinese"));
    }

    void unreadableStoredCatalogIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warned");
        QTest::newRow("not json") << "{oops" << true;
        QTest::newRow("breaks the rules") << "{\"node_id\":\"main\",\"revision\":\"\",\"default_source\":\"\",\"sources\":[],\"targets\":[]}" << true;
        QTest::newRow("not an object") << "[1]" << false;
        QTest::newRow("another node") << QString::fromUtf8(wire(QStringLiteral("sg-1"), "r1").toJson()) << false;
    }

    void unreadableStoredCatalogIsIgnored()
    {
        QFETCH(QString, stored);
        QFETCH(bool, warned);
        LogCapture logs;
        m_store.values.insert(
            InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("main"), QStringLiteral("zh-CN")), stored);
        m_api.autoLanguages = [](const QString &, const QString &) { return apiError(502); };
        QCOMPARE(firstLabel(load(QStringLiteral("zh-CN"))), QStringLiteral("中文"));
        QCOMPARE(logs.contains(QStringLiteral("Invalid interview language catalog cache")), warned);
    }

    void refusedCacheWriteStillReturnsTheFreshCatalog()
    {
        LogCapture logs;
        m_store.refuseWrites = true;
        m_api.autoLanguages = [](const QString &, const QString &) { return ok(wire(QStringLiteral("main"), "r1")); };
        const LoadResult result = load(QStringLiteral("zh-CN"));
        QVERIFY(result.isOk());
        QVERIFY(!result.value().error);
        QVERIFY(logs.contains(QStringLiteral("Interview language catalog persistence failed")));
    }

    // The second of two overlapping loads decides the cache, whichever answers first.
    void newerLoadWinsWhenTheOlderAnswersLast()
    {
        auto first = start(*m_repository, QStringLiteral("zh-CN"));
        auto second = start(*m_repository, QStringLiteral("zh-CN"));
        m_api.languageCalls[1]->answer(ok(wire(QStringLiteral("main"), "new")));
        QTRY_VERIFY(second.result->has_value());
        QCOMPARE(firstLabel(**second.result), QStringLiteral("日本語new"));
        m_api.languageCalls[0]->answer(ok(wire(QStringLiteral("main"), "old")));
        QTRY_VERIFY(first.result->has_value());
        QVERIFY(!(*first.result)->value().error);
        QCOMPARE(firstLabel(**first.result), QStringLiteral("日本語new"));
        const QString key = InterviewLanguageCatalogRepository::cacheKey(kOrigin, QStringLiteral("main"), QStringLiteral("zh-CN"));
        QCOMPARE(m_store.values.value(key).toString().toUtf8(), wire(QStringLiteral("main"), "new").toJson());
    }

    void olderLoadAnsweringFirstGetsWhatWasCachedBefore()
    {
        auto first = start(*m_repository, QStringLiteral("zh-CN"));
        auto second = start(*m_repository, QStringLiteral("zh-CN"));
        m_api.languageCalls[0]->answer(ok(wire(QStringLiteral("main"), "old")));
        QTRY_VERIFY(first.result->has_value());
        QVERIFY((*first.result)->errorAs<StaleInterviewLanguageCatalogException>().has_value());
        QVERIFY(m_store.values.isEmpty());
        m_api.languageCalls[1]->answer(ok(wire(QStringLiteral("main"), "new")));
        QTRY_VERIFY(second.result->has_value());
        QCOMPARE(firstLabel(**second.result), QStringLiteral("日本語new"));

        // With something cached earlier, the overtaken load returns that, without error.
        auto third = start(*m_repository, QStringLiteral("zh-CN"));
        auto fourth = start(*m_repository, QStringLiteral("zh-CN"));
        m_api.languageCalls[2]->answer(ok(wire(QStringLiteral("main"), "third")));
        QTRY_VERIFY(third.result->has_value());
        QCOMPARE(firstLabel(**third.result), QStringLiteral("日本語new"));
        QVERIFY(!(*third.result)->value().error);
        m_api.languageCalls[3]->answer(apiError(500));
        QTRY_VERIFY(fourth.result->has_value());
        QCOMPARE(firstLabel(**fourth.result), QStringLiteral("日本語new"));
    }

    void loadsForOtherKeysDoNotOvertakeEachOther()
    {
        auto zh = start(*m_repository, QStringLiteral("zh-CN"));
        auto en = start(*m_repository, QStringLiteral("en-US"));
        m_api.languageCalls[1]->answer(ok(wire(QStringLiteral("main"), "en")));
        m_api.languageCalls[0]->answer(ok(wire(QStringLiteral("main"), "zh")));
        QTRY_VERIFY(zh.result->has_value() && en.result->has_value());
        QCOMPARE(firstLabel(**zh.result), QStringLiteral("日本語zh"));
        QCOMPARE(firstLabel(**en.result), QStringLiteral("日本語en"));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewLanguageCatalogRepository)
#include "tst_interview_language_catalog_repository.moc"
