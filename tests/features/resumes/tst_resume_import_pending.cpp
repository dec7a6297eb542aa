// The pending record of a resume import: its strict reader, its stored form and the store over the
// preferences service.

#include "resumes/data/resume_import_pending_store.h"
#include "storage/shared_preferences_service.h"
#include "suite_main.h"

#include "await_task.h"
#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// "account:u-42" in base64url without padding.
const QString kKey = QStringLiteral("RESUME_IMPORT_PENDING_V1_YWNjb3VudDp1LTQy");
const QString kScope = QStringLiteral("account:u-42");

ResumeImportPendingRecord sampleRecord()
{
    ResumeImportPendingRecord record;
    record.accountScope = kScope;
    record.requestId = QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d");
    record.uploadRef = QStringLiteral("ru-1");
    record.createdAt = 1767258000000;
    record.expiresAt = 1767258900000;
    return record;
}

QString errorText(const QString &json)
{
    try {
        (void)ResumeImportPendingRecord::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        return QStringLiteral("(read)");
    } catch (const FormatException &e) {
        return e.message();
    }
}

} // namespace

class TestResumeImportPending : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readerRejectsWithTheFirstFailedRule_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        const QString base = QStringLiteral(R"("account_scope":"account:u-42","request_id":"r-1","upload_ref":"ru-1","created_at":1000,"expires_at":2000)");
        auto row = [&](const char *tag, const QString &members, const char *error) {
            QTest::newRow(tag) << (QStringLiteral("{") + members + QStringLiteral("}")) << QString::fromUtf8(error);
        };
        row("v2 quota only", QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"awaiting_create",)") + base, "(read)");
        row("v1 without payment", QStringLiteral(R"("version":1,"phase":"awaiting_create",)") + base, "(read)");
        row("v1 with a null policy", QStringLiteral(R"("version":1,"payment_policy":null,"phase":"awaiting_create",)") + base,
            "legacy import cannot include payment");
        row("v1 with a price", QStringLiteral(R"("version":1,"expected_point_price":5,"phase":"awaiting_create",)") + base,
            "legacy import cannot include payment");
        row("version 3", QStringLiteral(R"("version":3,"payment_policy":"quota_only","phase":"awaiting_create",)") + base,
            "unsupported pending resume import version");
        row("unknown policy", QStringLiteral(R"("version":2,"payment_policy":"card","phase":"awaiting_create",)") + base,
            "invalid resume import payment policy");
        row("paid with price 0", QStringLiteral(R"("version":2,"payment_policy":"quota_then_points","expected_point_price":0,"phase":"awaiting_create",)") + base,
            "invalid resume import expected price");
        row("paid without price", QStringLiteral(R"("version":2,"payment_policy":"quota_then_points","phase":"awaiting_create",)") + base,
            "invalid resume import expected price");
        row("quota only with a price", QStringLiteral(R"("version":2,"payment_policy":"quota_only","expected_point_price":3,"phase":"awaiting_create",)") + base,
            "invalid resume import expected price");
        row("request id with a slash",
            QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"awaiting_create","account_scope":"account:u-42","request_id":"r/1","upload_ref":"ru-1","created_at":1000,"expires_at":2000)"),
            "invalid pending resume import");
        row("expiry equal to creation",
            QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"awaiting_create","account_scope":"account:u-42","request_id":"r-1","upload_ref":"ru-1","created_at":1000,"expires_at":1000)"),
            "invalid pending resume import");
        row("unknown phase", QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"done",)") + base,
            "invalid resume import phase: done");
        row("awaiting with a job id", QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"awaiting_create","job_id":7,)") + base,
            "only accepted imports can include job id");
        row("accepted without a job id", QStringLiteral(R"("version":2,"payment_policy":"quota_only","phase":"accepted",)") + base,
            "accepted import must include job id");
    }
    void readerRejectsWithTheFirstFailedRule()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QCOMPARE(errorText(json), error);
    }

    void storedFormKeepsItsKeyOrderAndOptionalKeys()
    {
        const ResumeImportPendingRecord record = sampleRecord();
        const QByteArray json = record.toJson();
        QCOMPARE(json, QByteArray(R"({"version":2,"account_scope":"account:u-42","request_id":"6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d",)"
                                  R"("upload_ref":"ru-1","phase":"awaiting_create","created_at":1767258000000,"expires_at":1767258900000,)"
                                  R"("payment_policy":"quota_only"})"));
        ResumeImportPendingRecord paid = record.accepted(77);
        paid.paymentPolicy = ResumeImportPaymentPolicy::quotaThenPoints;
        paid.expectedPointPrice = 30;
        const QByteArray paidJson = paid.toJson();
        QVERIFY(paidJson.contains(R"("expires_at":1767258900000,"job_id":77,"payment_policy":"quota_then_points","expected_point_price":30})"));
        QCOMPARE(ResumeImportPendingRecord::fromJson(QJsonDocument::fromJson(paidJson).object()), paid);
        QCOMPARE(paid.phase, ResumeImportPendingPhase::accepted);
        QCOMPARE(paid.requestId, record.requestId);
    }

    void storeWritesReadsAndClearsUnderTheAccountKey()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore tokens;
        SharedPreferencesService service(prefs, tokens);
        SharedPreferencesResumeImportPendingStore store(service);

        QVERIFY(completed(store.clear(kScope)).isOk()); // nothing stored: still Ok
        const auto empty = completed(store.read(kScope));
        QVERIFY(empty.isOk() && !empty.value());

        QVERIFY(completed(store.write(sampleRecord())).isOk());
        QVERIFY(prefs.values.contains(kKey));
        const auto read = completed(store.read(kScope));
        QVERIFY(read.isOk());
        QCOMPARE(*read.value(), sampleRecord());

        QVERIFY(completed(store.clear(kScope)).isOk());
        QVERIFY(!prefs.values.contains(kKey));
    }

    void undecodableRecordsAreErrorsAndStayStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("another account") << QStringLiteral(
            R"({"version":2,"account_scope":"account:u-7","request_id":"r-1","upload_ref":"ru-1","phase":"awaiting_create","created_at":1000,"expires_at":2000,"payment_policy":"quota_only"})")
                                         << QStringLiteral("pending resume import account mismatch");
        QTest::newRow("legacy with null policy") << QStringLiteral(
            R"({"version":1,"account_scope":"account:u-42","request_id":"r-1","upload_ref":"ru-1","phase":"awaiting_create","created_at":1000,"expires_at":2000,"payment_policy":null})")
                                                 << QStringLiteral("legacy import cannot include payment");
        QTest::newRow("an array") << QStringLiteral("[1]") << QStringLiteral("pending resume import must be an object");
    }
    void undecodableRecordsAreErrorsAndStayStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, error);
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore tokens;
        SharedPreferencesService service(prefs, tokens);
        SharedPreferencesResumeImportPendingStore store(service);
        prefs.values.insert(kKey, stored);

        const auto read = completed(store.read(kScope));
        QVERIFY(read.isError());
        QCOMPARE(read.errorAs<FormatException>()->message(), error);
        QCOMPARE(prefs.values.value(kKey).toString(), stored);
    }

    void storageFailuresAreErrors()
    {
        InMemoryPreferencesStore prefs;
        InMemorySecureTokenStore tokens;
        SharedPreferencesService service(prefs, tokens);
        SharedPreferencesResumeImportPendingStore store(service);
        prefs.failReads = true;
        QVERIFY(completed(store.read(kScope)).isError());
        prefs.failWrites = true;
        QVERIFY(completed(store.write(sampleRecord())).isError());
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportPending)
#include "tst_resume_import_pending.moc"
