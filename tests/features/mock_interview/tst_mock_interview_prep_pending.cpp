// The pending record of a plan creation: its stored form and the store over the preferences
// service, which drops a record it cannot trust.

#include "mock_interview/data/mock_interview_prep_pending_store.h"
#include "storage/shared_preferences_service.h"
#include "suite_main.h"

#include "await_task.h"
#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kScope = QStringLiteral("account:u-42");
// "account:u-42" in base64url without padding.
const QString kKey = QStringLiteral("MOCK_INTERVIEW_PREP_PENDING_V1_YWNjb3VudDp1LTQy");

MockInterviewPrepPendingRecord sampleRecord()
{
    return MockInterviewPrepPendingRecord{kScope, 11, 22, QStringLiteral("general"), QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d"),
                                          std::nullopt};
}

struct StoreRig {
    InMemoryPreferencesStore preferences;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService service{preferences, tokens};
    SharedPreferencesMockInterviewPrepPendingStore store{service};
};

const QString kValid
    = QStringLiteral(R"({"version":1,"account_scope":"account:u-42","resume_analysis_attempt_id":11,"jd_attempt_id":22,"tier":"general","request_id":"r-1")");

} // namespace

class TestMockInterviewPrepPending : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedFormKeepsItsOrder()
    {
        StoreRig rig;
        QVERIFY(completed(rig.store.write(sampleRecord())).isOk());
        QCOMPARE(rig.preferences.values.value(kKey).toString(),
                 QStringLiteral(R"({"version":1,"account_scope":"account:u-42","resume_analysis_attempt_id":11,"jd_attempt_id":22,"tier":"general","request_id":"6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d"})"));
        QVERIFY(completed(rig.store.write(sampleRecord().withFitAttemptId(42))).isOk());
        QCOMPARE(rig.preferences.values.value(kKey).toString(),
                 QStringLiteral(R"({"version":1,"account_scope":"account:u-42","resume_analysis_attempt_id":11,"jd_attempt_id":22,"tier":"general","request_id":"6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d","fit_attempt_id":42})"));
        const auto read = completed(rig.store.read(kScope));
        QVERIFY(read.isOk() && read.value());
        QCOMPARE(read.value()->fitAttemptId, std::optional<qint64>(42));
        QCOMPARE(read.value()->requestId, QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d"));
        QCOMPARE(read.value()->tier, QStringLiteral("general"));
    }

    void readAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("fit"); // 0: none
        QTest::newRow("without fit") << (kValid + "}") << qint64(0);
        QTest::newRow("fit null") << (kValid + R"(,"fit_attempt_id":null})") << qint64(0);
        QTest::newRow("fit 7, unknown member") << (kValid + R"(,"fit_attempt_id":7,"note":"x"})") << qint64(7);
    }

    void readAccepts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, fit);
        StoreRig rig;
        rig.preferences.values.insert(kKey, text);
        const auto read = completed(rig.store.read(kScope));
        QVERIFY(read.isOk() && read.value());
        QCOMPARE(read.value()->fitAttemptId.value_or(0), fit);
        QVERIFY(rig.preferences.values.contains(kKey));
    }

    // Whatever cannot be trusted reads as absent and is gone afterwards.
    void readDropsWhatItCannotTrust_data()
    {
        QTest::addColumn<QString>("text");
        const QString rest = QStringLiteral(R"("account_scope":"account:u-42","resume_analysis_attempt_id":11,"jd_attempt_id":22)");
        QTest::newRow("version 2") << QStringLiteral(R"({"version":2,)") + rest + R"(,"tier":"general","request_id":"r-1"})";
        QTest::newRow("no version") << QStringLiteral("{") + rest + R"(,"tier":"general","request_id":"r-1"})";
        QTest::newRow("slash in request id") << QStringLiteral(R"({"version":1,)") + rest + R"(,"tier":"general","request_id":"r/1"})";
        QTest::newRow("blank request id") << QStringLiteral(R"({"version":1,)") + rest + R"(,"tier":"general","request_id":"  "})";
        QTest::newRow("unknown tier") << QStringLiteral(R"({"version":1,)") + rest + R"(,"tier":"premium","request_id":"r-1"})";
        QTest::newRow("fit attempt 0") << kValid + R"(,"fit_attempt_id":0})";
        QTest::newRow("fit attempt as text") << kValid + R"(,"fit_attempt_id":"7"})";
        QTest::newRow("jd attempt 0") << QStringLiteral(R"({"version":1,"account_scope":"account:u-42","resume_analysis_attempt_id":11,"jd_attempt_id":0,"tier":"general","request_id":"r-1"})");
        QTest::newRow("another account") << QStringLiteral(R"({"version":1,"account_scope":"account:u-43","resume_analysis_attempt_id":11,"jd_attempt_id":22,"tier":"general","request_id":"r-1"})");
        QTest::newRow("not JSON") << QStringLiteral("{version: 1");
        QTest::newRow("a list") << QStringLiteral("[1]");
    }

    void readDropsWhatItCannotTrust()
    {
        QFETCH(QString, text);
        StoreRig rig;
        rig.preferences.values.insert(kKey, text);
        const auto read = completed(rig.store.read(kScope));
        QVERIFY(read.isOk());
        QVERIFY(!read.value());
        QVERIFY(!rig.preferences.values.contains(kKey));
    }

    void refusedRemovalIsAnError()
    {
        StoreRig rig;
        rig.preferences.values.insert(kKey, QStringLiteral("not json"));
        rig.preferences.refuseWrites = true;
        const auto read = completed(rig.store.read(kScope));
        QVERIFY(read.isError());
        QCOMPARE(read.errorText(), QStringLiteral("Exception: SharedPreferences rejected mock interview prep update"));
        QVERIFY(rig.preferences.values.contains(kKey));
    }

    void failedFetchLeavesTheEntry()
    {
        StoreRig rig;
        rig.preferences.values.insert(kKey, QStringLiteral("not json"));
        rig.preferences.failReads = true;
        QVERIFY(completed(rig.store.read(kScope)).isError());
        QVERIFY(rig.preferences.values.contains(kKey));
    }

    void writeRefusesARecordThatWouldNotReadBack()
    {
        StoreRig rig;
        QVERIFY(completed(rig.store.write(sampleRecord())).isOk());
        const QString before = rig.preferences.values.value(kKey).toString();
        MockInterviewPrepPendingRecord blank = sampleRecord();
        blank.requestId = QStringLiteral("   ");
        const auto written = completed(rig.store.write(blank));
        QVERIFY(written.isError());
        QCOMPARE(written.errorAs<FormatException>()->message(), QStringLiteral("invalid pending mock interview prep"));
        QCOMPARE(rig.preferences.values.value(kKey).toString(), before);
    }

    void clearRemovesOnlyThatAccount()
    {
        StoreRig rig;
        MockInterviewPrepPendingRecord other = sampleRecord();
        other.accountScope = QStringLiteral("account:u-43");
        QVERIFY(completed(rig.store.write(sampleRecord())).isOk());
        QVERIFY(completed(rig.store.write(other)).isOk());
        QVERIFY(completed(rig.store.clear(kScope)).isOk());
        QVERIFY(!completed(rig.store.read(kScope)).value());
        QVERIFY(completed(rig.store.read(QStringLiteral("account:u-43"))).value());
        QVERIFY(completed(rig.store.clear(kScope)).isOk());
    }
};

VQ_TEST_GUILESS_MAIN(TestMockInterviewPrepPending)
#include "tst_mock_interview_prep_pending.moc"
