// The resume-import endpoints: the strict readers of their answers, the direct upload to the
// storage URL and the job's event stream, against the fake cloud.

#include "resume_import_rig.h"
#include "suite_main.h"

#include <QJsonDocument>
#include <QTest>

#include <stdexcept>

using namespace vq;
using namespace vq::test;

namespace {

// JSON written with single quotes (the file holds no raw strings: moc misreads them).
QString j(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

QJsonValue parsed(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

template<typename F>
QString readError(F read)
{
    try {
        read();
        return QStringLiteral("(read)");
    } catch (const FormatException &e) {
        return e.message();
    }
}

const QString kJob = j("'job_id':3001,'request_id':'r-1','version':2,'poll_after_ms':1000,'created_at':1,'updated_at':2");

ResumeImportUploadTargetApiModel targetOf(ResumeImportRig &rig, const QString &contentType = QStringLiteral("application/pdf"), qint64 size = 1000)
{
    const auto target = completed(rig.jobApi.createUploadTarget({QStringLiteral("cv.pdf"), contentType, QByteArray(size, 'x')}));
    if (target.isError()) {
        qFatal("no upload target");
    }
    return target.value();
}

} // namespace

class TestResumeImportApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jobReader_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        auto row = [](const char *tag, const QString &members, const char *error) {
            QTest::newRow(tag) << (QStringLiteral("{") + members + QStringLiteral("}")) << QString::fromUtf8(error);
        };
        row("queued", j("'status':'queued',") + kJob, "(read)");
        row("succeeded with resume_id 0", j("'status':'succeeded','resume_id':0,") + kJob, "resume_id must be positive when present");
        row("succeeded without resume_id", j("'status':'succeeded',") + kJob, "succeeded job must include resume_id");
        row("resume_id while running", j("'status':'running','resume_id':5,") + kJob, "resume_id is only valid for succeeded jobs");
        row("failed with a null error", j("'status':'failed','error':null,") + kJob, "failed job must include error");
        row("error while queued", j("'status':'queued','error':{'code':'c','message':'m','retryable':false},") + kJob,
            "error is only valid for failed jobs");
        row("retryable not a bool", j("'status':'failed','error':{'code':'c','message':'m','retryable':'no'},") + kJob,
            "retryable must be a bool");
        row("empty billing method", j("'status':'queued','billing_method':'',") + kJob,
            "billing_method must be a non-empty string when present");
        row("card billing", j("'status':'queued','billing_method':'card',") + kJob, "unsupported resume import billing method");
        row("status a number", j("'status':5,") + kJob, "resume import status must be a string");
        row("unknown status", j("'status':'done',") + kJob, "unsupported resume import status: done");
        row("poll 1500.0", j("'status':'queued','job_id':1,'request_id':'r','version':1,'poll_after_ms':1500.0,'created_at':0,'updated_at':0"),
            "(read)");
        row("poll 1500.5", j("'status':'queued','job_id':1,'request_id':'r','version':1,'poll_after_ms':1500.5,'created_at':0,'updated_at':0"),
            "poll_after_ms must be an integer");
        row("version 0", j("'status':'queued','job_id':1,'request_id':'r','version':0,'poll_after_ms':1,'created_at':0,'updated_at':0"),
            "version must be positive");
        row("blank request id", j("'status':'queued','job_id':1,'request_id':'  ','version':1,'poll_after_ms':1,'created_at':0,'updated_at':0"),
            "request_id must be a non-empty string");
        row("negative billed points", j("'status':'queued','billed_points':-1,") + kJob, "billed_points must not be negative when present");
    }
    void jobReader()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QCOMPARE(readError([&] { (void)ResumeImportJobApiModel::fromJson(parsed(json)); }), error);
    }

    void otherReaders()
    {
        QCOMPARE(readError([] { (void)ResumeImportJobApiModel::fromJson(parsed(QStringLiteral("[1]"))); }), QStringLiteral("resume import job must be an object"));
        const auto seconds = ResumeImportUploadTargetApiModel::fromJson(
            parsed(j("{'upload_ref':'u','upload_url':'https://s.example/u','expires_at':1700000000,'max_bytes':10}")));
        QCOMPARE(seconds.expiresAt, 1700000000000LL);
        QCOMPARE(seconds.method, QStringLiteral("PUT"));
        const auto millis = ResumeImportUploadTargetApiModel::fromJson(
            parsed(j("{'upload_ref':'u','upload_url':'https://s.example/u','expires_at':1700000000000,'max_bytes':10,'headers':null}")));
        QCOMPARE(millis.expiresAt, 1700000000000LL);
        QCOMPARE(readError([] {
                     (void)ResumeImportUploadTargetApiModel::fromJson(parsed(j("{'upload_ref':'u','upload_url':'https://s.example/u','expires_at':1,'max_bytes':10,'headers':{'a':1}}")));
                 }),
                 QStringLiteral("headers must contain strings"));
        QCOMPARE(readError([] { (void)ResumeImportJobCreateApiModel::fromJson(parsed(j("{'accepted':false}"))); }),
                 QStringLiteral("accepted must be true"));
        QCOMPARE(readError([] { (void)ResumeImportPreviewApiModel::fromJson(parsed(j("{'kind':'reset','generation':1,'sequence':0,'delta':null}"))); }),
                 QStringLiteral("reset preview must have sequence zero and no delta"));
        QCOMPARE(readError([] { (void)ResumeImportPreviewApiModel::fromJson(parsed(j("{'kind':'delta','generation':1,'sequence':0,'delta':'x'}"))); }),
                 QStringLiteral("delta preview must have a positive sequence and non-empty delta"));
        QCOMPARE(readError([] { (void)ResumeImportPreviewApiModel::fromJson(parsed(j("{'kind':'patch','generation':1,'sequence':1}"))); }),
                 QStringLiteral("resume import preview kind must be reset or delta"));
        QCOMPARE(readError([] { (void)ResumeImportJobListApiModel::fromJson(parsed(j("{'jobs':{}}"))); }), QStringLiteral("jobs must be a list"));
        QVERIFY(isResumeImportEventId(QStringLiteral("12-0")));
        QVERIFY(!isResumeImportEventId(QStringLiteral("12-0\n")));
        QVERIFY(!isResumeImportEventId(QStringLiteral("١٢-0")));
    }

    void failedJobConvertsToItsMessageOnly()
    {
        const auto job = ResumeImportRepositoryImpl::toDomain(ResumeImportJobApiModel::fromJson(parsed(
            j("'status':'failed','error':{'code':'parse_failed','message':'文件无法解析','retryable':true},'billing_method':'points','billed_points':30,")
                .prepend(QLatin1Char('{'))
            + kJob + QLatin1Char('}'))));
        QCOMPARE(job.status, ResumeImportJobStatus::failed);
        QCOMPARE(job.error->message, QStringLiteral("文件无法解析"));
        QCOMPARE(job.billingMethod, std::optional<ResumeImportBillingMethod>(ResumeImportBillingMethod::points));
        QCOMPARE(job.billedPoints, std::optional<qint64>(30));
    }

    void uploadSendsTheTargetsHeadersOnce_data()
    {
        QTest::addColumn<QString>("headerName");
        QTest::newRow("lower") << QStringLiteral("content-type");
        QTest::newRow("mixed") << QStringLiteral("Content-Type");
        QTest::newRow("upper") << QStringLiteral("CONTENT-TYPE");
    }
    void uploadSendsTheTargetsHeadersOnce()
    {
        QFETCH(QString, headerName);
        ResumeImportRig rig;
        rig.imports().setUploadMethod(std::nullopt);
        ResumeImportUploadTargetApiModel target = targetOf(rig, QStringLiteral("application/pdf"), 150000);
        QCOMPARE(target.method, QStringLiteral("PUT"));
        target.headers.insert(headerName, QStringLiteral("application/pdf"));
        QList<std::pair<qint64, qint64>> reports;
        const QByteArray bytes(150000, 'x');
        const auto uploaded = completed(rig.jobApi.uploadToTarget(target, {QStringLiteral("cv.pdf"), QStringLiteral("text/plain"), bytes},
                                                                  [&](qint64 sent, qint64 total) { reports.append({sent, total}); }, nullptr));
        QVERIFY2(uploaded.isOk(), qPrintable(uploaded.errorText()));
        const RecordedRequest put = rig.cloud().requestsTo("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)).constFirst();
        int contentTypes = 0;
        for (const auto &header : put.headers) {
            contentTypes += header.first.toLower() == "content-type" ? 1 : 0;
        }
        QCOMPARE(contentTypes, 1);
        QCOMPARE(put.header("content-type"), QByteArray("application/pdf"));
        QCOMPARE(put.body, bytes);
        QCOMPARE(reports.first(), std::make_pair(qint64(0), qint64(150000)));
        QCOMPARE(reports.last(), std::make_pair(qint64(150000), qint64(150000)));
        QCOMPARE(reports.size(), 4); // 0, then after each of the three pieces
    }

    void uploadRefusals()
    {
        ResumeImportRig rig;
        const ResumeImportUploadTargetApiModel target = targetOf(rig, QStringLiteral("application/pdf"), 1000);

        ResumeImportUploadTargetApiModel small = target;
        small.maxBytes = 999;
        const auto tooLarge = completed(rig.jobApi.uploadToTarget(small, {QStringLiteral("cv.pdf"), QStringLiteral("application/pdf"), QByteArray(1000, 'x')}, {}, nullptr));
        QCOMPARE(tooLarge.errorAs<FormatException>()->message(), QStringLiteral("resume exceeds upload limit"));

        for (const QString &url : {QStringLiteral("http://192.0.2.1/up"), QStringLiteral("ftp://127.0.0.1/up"), QStringLiteral("/relative")}) {
            ResumeImportUploadTargetApiModel elsewhere = target;
            elsewhere.uploadUrl = url;
            const auto refused = completed(rig.jobApi.uploadToTarget(elsewhere, {QStringLiteral("cv.pdf"), QStringLiteral("application/pdf"), QByteArray(1000, 'x')}, {}, nullptr));
            QCOMPARE(refused.errorAs<ResumeImportUploadException>()->code(), QStringLiteral("invalid_target"));
        }
        QCOMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 0);

        rig.imports().setUploadStatus(403);
        const auto forbidden = completed(rig.jobApi.uploadToTarget(target, {QStringLiteral("cv.pdf"), QStringLiteral("application/pdf"), QByteArray(1000, 'x')}, {}, nullptr));
        const auto error = forbidden.errorAs<ResumeImportUploadException>();
        QCOMPARE(error->code(), QStringLiteral("http_403"));
        QCOMPARE(error->toString(), QStringLiteral("ResumeImportUploadException(http_403)"));
    }

    void requestBodiesAndPreconditions()
    {
        ResumeImportRig rig;
        rig.cloud().script("POST", QString::fromLatin1(FakeResumeImportCloud::jobsPath), reply::businessError(413005, QStringLiteral("price")));
        const auto refused = completed(rig.jobApi.createJob(QStringLiteral("r-1"), QStringLiteral("u-1"), ResumeImportPaymentPolicy::quotaThenPoints, 30));
        QCOMPARE(refused.errorAs<ApiError>()->businessCode(), 413005);
        const RecordedRequest create = rig.cloud().requestsTo("POST", QString::fromLatin1(FakeResumeImportCloud::jobsPath)).constFirst();
        QCOMPARE(create.body, j("{'request_id':'r-1','upload_ref':'u-1','payment_policy':'quota_then_points','expected_point_price':30}").toUtf8());

        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 completed(rig.jobApi.createJob(QStringLiteral("r-1"), QStringLiteral("u-1"), ResumeImportPaymentPolicy::quotaThenPoints, 0)));
        QVERIFY_THROWS_EXCEPTION(FormatException, completed(rig.jobApi.getJobByRequest(QStringLiteral("a/b"))));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, (void)rig.jobApi.streamJobEvents(0, std::nullopt));
        QVERIFY_THROWS_EXCEPTION(FormatException, (void)rig.jobApi.streamJobEvents(5, QStringLiteral("abc")));
        QCOMPARE(rig.creates(), 1);
        QCOMPARE(rig.streamsOpened(), 0);
    }

    void streamKeepsJobAndPreviewEvents()
    {
        ResumeImportRig rig;
        const qint64 jobId = rig.imports().addJob(QStringLiteral("r-1"), rig.userId);
        const QString otherJob = QString::fromUtf8(QJsonDocument(rig.imports().job(rig.imports().addJob(QStringLiteral("r-2"), rig.userId))->toJson()).toJson(QJsonDocument::Compact));
        rig.cloud().script("GET", QString::fromLatin1(FakeResumeImportCloud::eventsPath), [otherJob](Exchange &exchange) {
            exchange.startStream();
            exchange.sendEvent(QStringLiteral("{}"));                                                     // "message": ignored
            exchange.sendEvent(QStringLiteral("{}"), QStringLiteral("ping"));                             // ignored
            exchange.sendEvent(j("{'kind':'reset','generation':1,'sequence':0}"), QStringLiteral("preview")); // no id
            exchange.sendEvent(otherJob, QStringLiteral("job"));                                          // wrong job
            exchange.sendEvent(j("{'kind':'delta','generation':1,'sequence':1,'delta':'{'}"), QStringLiteral("preview"), QStringLiteral("1-1"));
            exchange.endStream();
        });
        QStringList errors;
        QList<ResumeImportStreamEventApiModel> events;
        bool done = false;
        const auto response = rig.jobApi.streamJobEvents(jobId, QStringLiteral("1-0"));
        response.stream.listen(this, {[&](const ResumeImportStreamEventApiModel &event) { events.append(event); },
                                      [&](const std::exception_ptr &error) { errors.append(exceptionText(error)); }, [&] { done = true; }});
        QTRY_VERIFY(done);
        QCOMPARE(events.size(), 1);
        QCOMPARE(std::get<ResumeImportPreviewStreamEventApiModel>(events.first()).eventId, QStringLiteral("1-1"));
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors[0].contains(QStringLiteral("preview event must include a valid id")));
        QVERIFY(errors[1].contains(QStringLiteral("resume import stream returned wrong job")));
        QCOMPARE(rig.cloud().requestsTo("GET", QString::fromLatin1(FakeResumeImportCloud::eventsPath)).constFirst().header("last-event-id"), QByteArray("1-0"));
    }

    void refusedStreamIsAnApiError()
    {
        ResumeImportRig rig;
        rig.imports().setStreamStatus(404);
        std::exception_ptr failure;
        const auto response = rig.jobApi.streamJobEvents(77, std::nullopt);
        response.stream.listen(this, {{}, [&](const std::exception_ptr &error) { failure = error; }, {}});
        QTRY_VERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError &e) {
            QCOMPARE(e.httpStatusCode(), 404);
        }
        QCOMPARE(resumeImportSafeFailureCategory(failure), QStringLiteral("api_http_404_business_404"));
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportApi)
#include "tst_resume_import_api.moc"
