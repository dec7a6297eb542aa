// The job-description analysis calls against the fake cloud: the body of a creation, the readers
// on the wire, and the direct upload of a screenshot to the issued target with its cancellation.

#include "api_test_rig.h"
#include "await_task.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_user.h"
#include "suite_main.h"

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"

#include "api/api_errors.h"

#include <QJsonArray>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p');

struct JdRig {
    JdRig()
    {
        api.signIn();
        cloud = &api.cloud.area<FakeJdAnalysisCloud>();
    }
    // The request bodies sent to "analyze", as JSON objects.
    QList<RecordedRequest> creations() const { return api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")); }
    QList<RecordedRequest> targets() const { return api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/images")); }
    QList<RecordedRequest> uploads() const { return api.cloud.requestsTo("PUT", QString::fromLatin1(FakeJdAnalysisCloud::uploadPath)); }

    ApiRig api;
    FakeJdAnalysisCloud *cloud = nullptr;
    JdAnalysisApiImpl jd{*api.client};
    JdAnalysisRepositoryImpl repository{jd};
};

} // namespace

class TestJdAnalysisApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The demo state's "平台架构师" analysis (the demo account's) runs and is done from the third
    // read, of the list or of the analysis itself, with its report.
    void demoRunningAnalysisFinishes_data()
    {
        QTest::addColumn<QStringList>("reads"); // "list" or "detail", in order
        QTest::newRow("by the list") << QStringList{"list", "list", "list"};
        QTest::newRow("by its report") << QStringList{"detail", "detail", "detail"};
        QTest::newRow("by both") << QStringList{"list", "detail", "list"};
    }
    void demoRunningAnalysisFinishes()
    {
        QFETCH(QStringList, reads);
        JdRig rig;
        rig.api.cloud.seedDemo();
        FakeUserCloud &users = rig.api.cloud.area<FakeUserCloud>();
        rig.api.signIn(users.issueToken(users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))->userId));
        const auto statusIn = [&rig](const QString &read) -> std::optional<JdAnalysisAttemptStatus> {
            if (read == QLatin1String("list")) {
                const auto page = awaitTask(rig.repository.listAttempts(1));
                if (!page || !page->isOk()) {
                    return std::nullopt;
                }
                for (const JdAnalysisAttemptSummary &attempt : page->value().attempts) {
                    if (attempt.title == QStringLiteral("平台架构师 · 示例云")) {
                        return attempt.status;
                    }
                }
                return std::nullopt;
            }
            const auto detail = awaitTask(rig.repository.getAttempt(703));
            return detail && detail->isOk() ? std::optional(detail->value().status) : std::nullopt;
        };
        QCOMPARE(statusIn(reads.at(0)), std::optional(JdAnalysisAttemptStatus::running));
        QCOMPARE(statusIn(reads.at(1)), std::optional(JdAnalysisAttemptStatus::running));
        QCOMPARE(statusIn(reads.at(2)), std::optional(JdAnalysisAttemptStatus::succeeded));
        const auto done = awaitTask(rig.repository.getAttempt(703));
        QVERIFY(done && done->isOk());
        QCOMPARE(done->value().status, JdAnalysisAttemptStatus::succeeded);
        QVERIFY(done->value().reportV2);
        QCOMPARE(done->value().reportV2->roleName, QStringLiteral("平台架构师"));
    }

    // jd_text, request_id, tier, image_keys in this order; a blank tier and no keys are left out;
    // a tier with blanks around it goes out as given.
    void creationBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("tier"); // invalid: none
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("everything") << "岗位：后端" << QVariant(QStringLiteral("general")) << true
                                    << QStringList{"jd_text", "request_id", "tier", "image_keys"};
        QTest::newRow("blank tier") << "岗位" << QVariant(QStringLiteral("  ")) << false << QStringList{"jd_text", "request_id"};
        QTest::newRow("no tier") << "岗位" << QVariant() << true << QStringList{"jd_text", "request_id", "image_keys"};
        QTest::newRow("padded tier") << "" << QVariant(QStringLiteral(" best ")) << true
                                     << QStringList{"jd_text", "request_id", "tier", "image_keys"};
    }
    void creationBody()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, tier);
        QFETCH(bool, withImage);
        QFETCH(QStringList, keys);
        JdRig rig;
        QStringList imageKeys;
        if (withImage) {
            const auto key = awaitTask(rig.repository.uploadImage({kPng, QStringLiteral("image/png")}));
            QVERIFY(key && key->isOk());
            imageKeys.append(key->value());
        }
        const std::optional<QString> tierId = tier.isValid() ? std::optional<QString>(tier.toString()) : std::nullopt;
        const auto created = awaitTask(rig.repository.createAnalysis(imageKeys, text, QStringLiteral("1767225600000123"), tierId));
        QVERIFY(created && created->isOk());
        QCOMPARE(created->value().status, JdAnalysisAttemptStatus::queued);
        const RecordedRequest sent = rig.creations().value(0);
        QCOMPARE(sent.keyOrder(), keys);
        const QJsonObject body = sent.json().toObject();
        QCOMPARE(body.value(QStringLiteral("jd_text")).toString(), text);
        QCOMPARE(body.value(QStringLiteral("request_id")).toString(), QStringLiteral("1767225600000123"));
        if (keys.contains(QStringLiteral("tier"))) {
            QCOMPARE(body.value(QStringLiteral("tier")).toString(), tier.toString());
        }
        if (withImage) {
            QCOMPARE(body.value(QStringLiteral("image_keys")).toArray(), QJsonArray::fromStringList(imageKeys));
        }
        QVERIFY(sent.hasHeader("x-jd-report-schema"));
        QCOMPARE(sent.header("x-jd-report-schema"), QByteArray("2"));
    }

    // The readers on the wire: the schema of a report, a report that cannot be read, a status
    // outside the five that fails the whole call.
    void attemptsAsTheCloudSendsThem()
    {
        JdRig rig;
        const qint64 v2 = rig.cloud->addAttempt(QStringLiteral("succeeded"),
                                                QJsonObject{{QStringLiteral("schema_version"), 2.0}, {QStringLiteral("role_name"), QStringLiteral("`SRE`")}});
        const qint64 textMark = rig.cloud->addAttempt(QStringLiteral("succeeded"), QJsonObject{{QStringLiteral("schema_version"), QStringLiteral("2")}});
        const qint64 v1 = rig.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema1Report(QStringLiteral("旧报告")));

        const auto first = awaitTask(rig.repository.getAttempt(v2));
        QVERIFY(first && first->isOk());
        QVERIFY(first->value().reportV2);
        QCOMPARE(first->value().reportV2->roleName, QStringLiteral("SRE"));
        QVERIFY(!first->value().report);

        const auto second = awaitTask(rig.repository.getAttempt(textMark));
        QVERIFY(second && second->isOk());
        QVERIFY(!second->value().reportV2 && !second->value().report);

        const auto third = awaitTask(rig.repository.getAttempt(v1));
        QVERIFY(third && third->isOk());
        QCOMPARE(third->value().report->hero.title, QStringLiteral("旧报告"));

        rig.cloud->attempt(v1).status = QStringLiteral("Queued");
        const auto page = awaitTask(rig.repository.listAttempts(1));
        QVERIFY(page && page->isError());
        const auto refused = page->errorAs<JdAnalysisArgumentException>();
        QVERIFY(refused);
        QCOMPARE(refused->message(), QStringLiteral("Unsupported JD analysis attempt status"));
        QCOMPARE(rig.api.cloud.requests().last().queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    // Twelve attempts: ten on page 1, newest first, two on page 2; each page is asked for by its
    // query and only when asked.
    void pagesOfAttempts()
    {
        JdRig rig;
        QList<qint64> ids;
        for (int i = 0; i < 12; ++i) {
            ids.append(rig.cloud->addAttempt(i == 11 ? QStringLiteral("running") : QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined),
                                             QStringLiteral("JD %1").arg(i)));
        }
        const auto first = awaitTask(rig.repository.listAttempts(1));
        QVERIFY(first && first->isOk());
        QCOMPARE(first->value().totalPages, 2);
        QCOMPARE(first->value().attempts.size(), 10);
        const JdAnalysisAttemptSummary newest = first->value().attempts.first();
        QCOMPARE(newest.attemptId, ids.last());
        QCOMPARE(newest.status, JdAnalysisAttemptStatus::running);
        QCOMPARE(newest.title, QStringLiteral("JD 11"));
        QVERIFY(newest.createdAt > 0);
        QCOMPARE(rig.api.cloud.requests().size(), 1);

        const auto second = awaitTask(rig.repository.listAttempts(2));
        QVERIFY(second && second->isOk());
        QCOMPARE(second->value().attempts.size(), 2);
        QCOMPARE(second->value().attempts.last().attemptId, ids.first());
        QCOMPARE(rig.api.cloud.requests().last().queryValue(QStringLiteral("page")), QStringLiteral("2"));
    }

    // A refused call reaches the caller as the very ApiError, and the error line shows the
    // server's words, never the body.
    void refusalsKeepTheirError()
    {
        JdRig rig;
        const auto missing = awaitTask(rig.repository.getAttempt(99999));
        QVERIFY(missing && missing->isError());
        const auto error = missing->errorAs<ApiError>();
        QVERIFY(error);
        QCOMPARE(error->httpStatusCode(), 404);
        QCOMPARE(shownErrorText(missing->error()), QStringLiteral("分析不存在"));
        QVERIFY(!missing->errorText().isEmpty());
    }

    // The target's method and headers, a content type only when the target names none, nothing of
    // the app's own (the sink route refuses any API header or authorization).
    void uploadGoesToTheTarget_data()
    {
        QTest::addColumn<bool>("targetNamesType");
        QTest::addColumn<QVariant>("method");
        QTest::newRow("own content type, PUT") << false << QVariant(QStringLiteral("PUT"));
        QTest::newRow("target's Content-Type") << true << QVariant(QStringLiteral("PUT"));
        QTest::newRow("no method") << false << QVariant();
        QTest::newRow("empty method") << false << QVariant(QString());
        QTest::newRow("lower-case method") << false << QVariant(QStringLiteral("post"));
    }
    void uploadGoesToTheTarget()
    {
        QFETCH(bool, targetNamesType);
        QFETCH(QVariant, method);
        JdRig rig;
        rig.cloud->setTargetNamesContentType(targetNamesType);
        rig.cloud->setUploadMethod(method.isValid() ? std::optional<QString>(method.toString()) : std::nullopt);
        const auto key = awaitTask(rig.jd.uploadImage({kPng, QStringLiteral("image/png")}));
        QVERIFY2(key && key->isOk(), key ? qPrintable(key->errorText()) : "no answer");
        QVERIFY(rig.cloud->uploads().value(key->value()).uploaded);
        QCOMPARE(rig.cloud->uploads().value(key->value()).received, kPng);
        const QString sentMethod = method.toString().isEmpty() ? QStringLiteral("PUT") : method.toString();
        const QList<RecordedRequest> sent = rig.api.cloud.requestsTo(sentMethod.toUtf8(), QString::fromLatin1(FakeJdAnalysisCloud::uploadPath));
        QCOMPARE(sent.size(), 1);
        int contentTypes = 0;
        for (const auto &[name, value] : sent.first().headers) {
            if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
                ++contentTypes;
                QCOMPARE(value, QByteArray("image/png"));
            }
        }
        QCOMPARE(contentTypes, 1);
        QVERIFY(!sent.first().hasHeader("authorization"));
        QVERIFY(!sent.first().hasHeader("x-jd-report-schema"));
        QVERIFY2(rig.api.cloud.violations().isEmpty(), qPrintable(rig.api.cloud.violations().join(u'\n')));
    }

    // Failures of an upload and where they stop.
    void uploadFailures_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("url"); // empty: the fake's own
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("targets");
        QTest::addColumn<int>("transfers");
        QTest::newRow("image/jpg") << "image/jpg" << 204 << "" << "Unsupported JD image content type: image/jpg" << 0 << 0;
        QTest::newRow("204") << "image/png" << 204 << "" << "" << 1 << 1;
        QTest::newRow("300") << "image/png" << 300 << "" << "JD image upload failed: 300" << 1 << 1;
        QTest::newRow("500") << "image/jpeg" << 500 << "" << "JD image upload failed: 500" << 1 << 1;
        QTest::newRow("http elsewhere") << "image/png" << 204 << "http://example.com/upload" << "JD image upload target must be an https address"
                                        << 1 << 0;
    }
    void uploadFailures()
    {
        QFETCH(QString, contentType);
        QFETCH(int, status);
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(int, targets);
        QFETCH(int, transfers);
        JdRig rig;
        rig.cloud->setUploadStatus(status);
        if (!url.isEmpty()) {
            rig.cloud->setUploadUrlOverride(url);
        }
        const auto key = awaitTask(rig.jd.uploadImage({kPng, contentType}));
        QVERIFY(key);
        if (text.isEmpty()) {
            QVERIFY(key->isOk());
        } else {
            QVERIFY(key->isError());
            QCOMPARE(shownErrorText(key->error()), text);
        }
        QCOMPARE(rig.targets().size(), targets);
        QCOMPARE(rig.uploads().size(), transfers);
    }

    // A token cancelled before the start sends nothing; cancelling during the transfer closes the
    // connection and the upload ends cancelled; a second cancel does nothing more.
    void cancellation()
    {
        JdRig rig;
        auto early = std::make_shared<JdAnalysisUploadCancellation>();
        early->cancel();
        const auto refused = awaitTask(rig.jd.uploadImage({kPng, QStringLiteral("image/png")}, early));
        QVERIFY(refused && refused->errorAs<JdAnalysisUploadCancelledException>());
        QCOMPARE(rig.api.cloud.requests().size(), 0);

        rig.cloud->setHoldUploads(true);
        auto token = std::make_shared<JdAnalysisUploadCancellation>();
        std::optional<Result<QString>> outcome;
        // The input is a named local: a braced temporary inside a co_await expression is destroyed
        // twice by this compiler, which releases the bytes' shared data once too often.
        auto run = [&]() -> QCoro::Task<void> {
            JdAnalysisImageUploadInput input{kPng, QStringLiteral("image/png")};
            outcome = co_await rig.jd.uploadImage(std::move(input), token);
        };
        startDetached(run(), "test upload");
        QTRY_COMPARE(rig.cloud->heldUploads().size(), 1);
        QPointer<Exchange> held = rig.cloud->heldUploads().first();
        QVERIFY(held && held->isConnected());
        QVERIFY(token->hasUploadClient());
        token->cancel();
        token->cancel();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(outcome->errorAs<JdAnalysisUploadCancelledException>());
        QTRY_VERIFY(!held || !held->isConnected());
        QVERIFY(!token->hasUploadClient());
    }

    // The same request id answers the same attempt (a retried creation is not a second analysis).
    void creationIsDeduplicatedByRequestId()
    {
        JdRig rig;
        const auto first = awaitTask(rig.repository.createAnalysis({}, QStringLiteral("岗位"), QStringLiteral("42"), std::nullopt));
        const auto again = awaitTask(rig.repository.createAnalysis({}, QStringLiteral("岗位"), QStringLiteral("42"), std::nullopt));
        const auto other = awaitTask(rig.repository.createAnalysis({}, QStringLiteral("岗位"), QStringLiteral("43"), std::nullopt));
        QVERIFY(first && again && other && first->isOk() && again->isOk() && other->isOk());
        QCOMPARE(again->value().attemptId, first->value().attemptId);
        QVERIFY(other->value().attemptId != first->value().attemptId);
    }
};

VQ_TEST_GUILESS_MAIN(TestJdAnalysisApi)
#include "tst_jd_analysis_api.moc"
