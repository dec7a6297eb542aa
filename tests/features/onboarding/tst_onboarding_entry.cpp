// Onboarding's state API (its strict state parsing and the three requests over the fake cloud), the
// per-account progress record, and the decision whether Home opens the first-run flow.
#include "../interview/unused_interview_repository.h"
#include "suite_main.h"

#include "onboarding/api/onboarding_api.h"
#include "onboarding/data/onboarding_entry.h"
#include "onboarding/data/onboarding_progress_store.h"

#include "interview/data/resume_import_account_scope_provider.h"

#include "api/api_client.h"
#include "api/api_origin.h"
#include "app_info/app_info.h"
#include "storage/shared_preferences_service.h"
#include "utils/exceptions.h"

#include "await_task.h"
#include "fake_clock.h"
#include "fake_cloud.h"
#include "fake_cloud_onboarding.h"
#include "in_memory_preferences_store.h"
#include "in_memory_secure_token_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString scopeA = QStringLiteral("account:u1");
// The account key: base64url of the scope's UTF-8 bytes without "=" padding.
const QString keyA = QStringLiteral("ONBOARDING_PROGRESS_V1_YWNjb3VudDp1MQ");

QJsonValue parseJson(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

OnboardingProgress minimalProgress(const QString &scope = scopeA)
{
    OnboardingProgress progress;
    progress.accountScope = scope;
    progress.step = OnboardingStep::targetJob;
    progress.startedAtMs = 1700000000123;
    return progress;
}

OnboardingProgress fullProgress()
{
    OnboardingProgress progress = minimalProgress();
    progress.step = OnboardingStep::ready;
    progress.resumeImportRequestId = QStringLiteral("11111111-1111-4111-8111-111111111111");
    progress.resumeId = 7;
    progress.resumeFileName = QStringLiteral("简历.pdf");
    progress.resumeAnalysisRequestId = QStringLiteral("r-analysis");
    progress.resumeAnalysisAttemptId = 8;
    progress.jdRequestId = QStringLiteral("jd-1");
    progress.jdPendingRequestId = QStringLiteral("jd-2");
    progress.jdAttemptId = 9;
    progress.jdSource = OnboardingJdSource::mixed;
    progress.jdPresetLabel = QStringLiteral("后端工程师");
    progress.jdText = QStringLiteral("  负责后端  ");
    progress.jdImageKeys = {QStringLiteral("k1"), QStringLiteral(" k2 ")};
    progress.prepRequestId = QStringLiteral("prep");
    progress.fitAttemptId = 10;
    progress.mockRequestId = QStringLiteral("mock");
    progress.mockSessionId = 11;
    progress.reportedEvents = {QStringLiteral("resume_analysis_succeeded:8")};
    return progress;
}

// The stored text of the minimal record with one member replaced (or removed when undefined).
QByteArray withMember(const QString &key, const QJsonValue &value)
{
    QJsonObject object = parseJson(minimalProgress().toJson()).toObject();
    if (value.isUndefined()) {
        object.remove(key);
    } else {
        object.insert(key, value);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct StoreRig {
    InMemoryPreferencesStore prefs;
    InMemorySecureTokenStore tokens;
    SharedPreferencesService service{prefs, tokens};
    SharedPreferencesOnboardingProgressStore store{service};
};

class ScriptedScope final : public ResumeImportAccountScopeProvider
{
public:
    std::optional<QString> scope = scopeA;
    bool fails = false;
    QCoro::Task<Result<std::optional<QString>>> currentAccountScope() override
    {
        if (fails) {
            co_return Result<std::optional<QString>>::error(FormatException(QStringLiteral("signed-in account identity is missing")));
        }
        co_return Result<std::optional<QString>>::ok(scope);
    }
};

class ScriptedOnboardingApi final : public OnboardingApi
{
public:
    // None: the request fails.
    std::optional<OnboardingState> state = OnboardingState{QStringLiteral("resume_first_v1"), true};
    int stateRequests = 0;
    QCoro::Task<Result<OnboardingState>> getState() override
    {
        ++stateRequests;
        if (!state) {
            co_return Result<OnboardingState>::error(StateException(QStringLiteral("connection refused")));
        }
        co_return Result<OnboardingState>::ok(*state);
    }
    QCoro::Task<Result<OnboardingState>> dismiss() override { co_return Result<OnboardingState>::error(StateException(QStringLiteral("unused"))); }
    QCoro::Task<Result<void>> markValueSeen(QString, qint64) override { co_return Result<void>::error(StateException(QStringLiteral("unused"))); }
};

class ScriptedResumes final : public UnusedInterviewRepository
{
public:
    // None: the request fails.
    std::optional<int> count = 0;
    QList<int> pagesAsked;
    QCoro::Task<Result<ListThreads>> listResumes(int page) override
    {
        pagesAsked.append(page);
        if (!count) {
            co_return Result<ListThreads>::error(StateException(QStringLiteral("connection refused")));
        }
        ListThreads list;
        list.totalPages = 1;
        for (int i = 0; i < *count; ++i) {
            list.threads.append(Thread{QString::number(100 + i), QStringLiteral("简历"), {}, {}, {}});
        }
        co_return Result<ListThreads>::ok(list);
    }
};

enum class Stored { none, plain, trial, unreadable };
enum class Server { error, show, hide, otherFlow };

class AppInfoForCloud final : public AppInfoProvider
{
public:
    QCoro::Task<AppInfoSnapshot> getAppInfo() override
    {
        co_return AppInfoSnapshot{QStringLiteral("1.2.3"), 45, QStringLiteral("45"), QStringLiteral("windows"), QStringLiteral("windows_exe")};
    }
};

} // namespace

Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(Server)

class TestOnboardingEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- The server's state ----

    void stateParsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("flowVersion");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("supported");

        QTest::newRow("shown") << QByteArray(R"({"flow_version":"resume_first_v1","eligible":true,"show_onboarding":true})") << QString()
                               << "resume_first_v1" << true << true;
        QTest::newRow("timestamps ignored, whatever their type")
            << QByteArray(R"({"flow_version":"resume_first_v1","eligible":false,"show_onboarding":false,"dismissed_at":"x","value_seen_at":[],"mock_started_at":1})")
            << QString() << "resume_first_v1" << false << true;
        QTest::newRow("another flow") << QByteArray(R"({"flow_version":"job_first_v2","eligible":true,"show_onboarding":true})") << QString()
                                      << "job_first_v2" << true << false;
        QTest::newRow("eligible as a number") << QByteArray(R"({"flow_version":"resume_first_v1","eligible":1,"show_onboarding":true})")
                                              << "malformed onboarding state." << QString() << false << false;
        QTest::newRow("show missing") << QByteArray(R"({"flow_version":"resume_first_v1","eligible":true})") << "malformed onboarding state."
                                      << QString() << false << false;
        QTest::newRow("flow version a number") << QByteArray(R"({"flow_version":1,"eligible":true,"show_onboarding":true})")
                                               << "malformed onboarding state." << QString() << false << false;
        QTest::newRow("a list") << QByteArray("[]") << "onboarding state must be a map." << QString() << false << false;
    }
    void stateParsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        try {
            const OnboardingState state = OnboardingState::fromJson(parseJson(data));
            QVERIFY2(error.isEmpty(), "parsed a state that should have been refused");
            QTEST(state.flowVersion, "flowVersion");
            QTEST(state.showOnboarding, "show");
            QTEST(state.isSupported(), "supported");
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), error);
        }
    }

    // The three requests as the cloud sees them, and a malformed answer as an Error of the call.
    void apiOverTheFakeCloud()
    {
        FakeCloud cloud;
        ClientExpectations expectations;
        expectations.analyticsHeaders = false;
        cloud.setExpectations(expectations);
        cloud.addValidToken(QStringLiteral("t1"));
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        FakeClock clock;
        AppInfoForCloud appInfo;
        PlatformAppDeviceInfoProvider device;
        ApiClientImpl client(ApiOrigin::parse(cloud.origin()), network, clock, appInfo, device, {});
        client.setAuthHeaderProvider([] { return std::optional(QStringLiteral("Bearer t1")); });
        OnboardingApiImpl api(client);

        const Result<OnboardingState> state = completed(api.getState());
        QVERIFY2(state.isOk(), qPrintable(state.errorText()));
        QCOMPARE(state.value(), (OnboardingState{QStringLiteral("resume_first_v1"), true}));

        const Result<void> seen = completed(api.markValueSeen(QStringLiteral("probe_map"), 42));
        QVERIFY2(seen.isOk(), qPrintable(seen.errorText()));
        const auto seenRequests = cloud.requestsTo("POST", QString::fromLatin1(FakeOnboardingCloud::valueSeenPath));
        QCOMPARE(seenRequests.size(), 1);
        QCOMPARE(seenRequests.first().body, QByteArray(R"({"flow_version":"resume_first_v1","resume_analysis_attempt_id":42,"insight_kind":"probe_map"})"));

        const Result<OnboardingState> dismissed = completed(api.dismiss());
        QVERIFY2(dismissed.isOk(), qPrintable(dismissed.errorText()));
        QCOMPARE(dismissed.value().showOnboarding, false);
        QCOMPARE(cloud.requestsTo("POST", QString::fromLatin1(FakeOnboardingCloud::dismissPath)).first().body,
                 QByteArray(R"({"flow_version":"resume_first_v1"})"));

        cloud.script("GET", QString::fromLatin1(FakeOnboardingCloud::statePath),
                     reply::ok(QJsonObject{{QStringLiteral("flow_version"), QStringLiteral("resume_first_v1")},
                                           {QStringLiteral("eligible"), 1},
                                           {QStringLiteral("show_onboarding"), true}}));
        const Result<OnboardingState> malformed = completed(api.getState());
        QVERIFY(malformed.isError());
        QCOMPARE(malformed.errorAs<FormatException>()->message(), QStringLiteral("malformed onboarding state."));
        QVERIFY2(cloud.violations().isEmpty(), qPrintable(cloud.violations().join(u'\n')));
    }

    // An attempt id below 1 is refused before anything is sent.
    void valueSeenWithoutAnAttemptSendsNothing()
    {
        FakeCloud cloud;
        QNetworkAccessManager network;
        network.setProxy(QNetworkProxy::NoProxy);
        FakeClock clock;
        AppInfoForCloud appInfo;
        PlatformAppDeviceInfoProvider device;
        ApiClientImpl client(ApiOrigin::parse(cloud.origin()), network, clock, appInfo, device, {});
        OnboardingApiImpl api(client);
        for (const qint64 attempt : {qint64(0), qint64(-3)}) {
            const Result<void> result = completed(api.markValueSeen(QStringLiteral("topic"), attempt));
            QCOMPARE(result.errorAs<FormatException>()->message(), QStringLiteral("resumeAnalysisAttemptId must be positive."));
        }
        QVERIFY(cloud.requests().isEmpty());
    }

    // ---- The progress record ----

    void progressRoundTrips()
    {
        StoreRig rig;
        for (const OnboardingProgress &progress : {minimalProgress(), fullProgress()}) {
            QVERIFY(completed(rig.store.write(progress)).isOk());
            QVERIFY(rig.prefs.values.contains(keyA));
            const auto read = completed(rig.store.read(scopeA));
            QVERIFY(read.isOk());
            QVERIFY(read.value().has_value());
            QCOMPARE(*read.value(), progress);
        }
        QVERIFY(completed(rig.store.clear(scopeA)).isOk());
        QVERIFY(!rig.prefs.values.contains(keyA));
        QVERIFY(!completed(rig.store.read(scopeA)).value().has_value());
    }

    // Every key is written, in a fixed order, absent values as null and steps by name.
    void progressJsonHasEveryKeyInOrder()
    {
        const QByteArray json = minimalProgress().toJson();
        QCOMPARE(json,
                 QByteArray(R"({"version":1,"account_scope":"account:u1","step":"targetJob","started_at_ms":1700000000123,)"
                            R"("resume_import_request_id":null,"resume_id":null,"resume_file_name":null,"resume_analysis_request_id":null,)"
                            R"("resume_analysis_attempt_id":null,"jd_request_id":null,"jd_pending_request_id":null,"jd_attempt_id":null,)"
                            R"("jd_source":null,"jd_preset_label":null,"jd_text":null,"jd_image_keys":[],"prep_request_id":null,)"
                            R"("fit_attempt_id":null,"mock_request_id":null,"mock_session_id":null,"reported_events":[]})"));
        QVERIFY(fullProgress().toJson().contains(R"("jd_source":"mixed")"));
    }

    // A stored record this version cannot use is removed and reads as none.
    void unreadableRecordsAreRemoved_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("another account") << QByteArray(minimalProgress(QStringLiteral("account:u2")).toJson());
        QTest::newRow("version 2") << withMember(QStringLiteral("version"), 2);
        QTest::newRow("no version") << withMember(QStringLiteral("version"), QJsonValue::Undefined);
        QTest::newRow("a list") << QByteArray("[1,2]");
        QTest::newRow("malformed JSON") << QByteArray(R"({"version":1,)");
        QTest::newRow("resume id 0") << withMember(QStringLiteral("resume_id"), 0);
        QTest::newRow("resume id 1.5") << withMember(QStringLiteral("resume_id"), 1.5);
        QTest::newRow("resume id written 1.0") << QByteArray(minimalProgress().toJson()).replace(R"("resume_id":null)", R"("resume_id":1.0)");
        QTest::newRow("jd text of spaces") << withMember(QStringLiteral("jd_text"), QStringLiteral("   "));
        QTest::newRow("an empty image key") << withMember(QStringLiteral("jd_image_keys"), QJsonArray{QStringLiteral("a"), QStringLiteral("")});
        QTest::newRow("events not a list") << withMember(QStringLiteral("reported_events"), QStringLiteral("a"));
        QTest::newRow("step in snake case") << withMember(QStringLiteral("step"), QStringLiteral("import_resume"));
        QTest::newRow("unknown jd source") << withMember(QStringLiteral("jd_source"), QStringLiteral("photo"));
        QTest::newRow("blank account scope") << withMember(QStringLiteral("account_scope"), QStringLiteral(" "));
        QTest::newRow("start time a text") << withMember(QStringLiteral("started_at_ms"), QStringLiteral("1"));
    }
    void unreadableRecordsAreRemoved()
    {
        QFETCH(QByteArray, stored);
        StoreRig rig;
        rig.prefs.values.insert(keyA, QString::fromUtf8(stored));
        const auto read = completed(rig.store.read(scopeA));
        QVERIFY(read.isOk());
        QVERIFY(!read.value().has_value());
        QVERIFY(!rig.prefs.values.contains(keyA));
    }

    // Lenient where it may be: missing lists are empty, unknown keys and null optionals are fine.
    void missingListsReadAsEmpty()
    {
        StoreRig rig;
        QJsonObject object = parseJson(fullProgress().toJson()).toObject();
        object.remove(QStringLiteral("jd_image_keys"));
        object.insert(QStringLiteral("reported_events"), QJsonValue::Null);
        object.insert(QStringLiteral("later_key"), 5);
        rig.prefs.values.insert(keyA, QString::fromUtf8(QJsonDocument(object).toJson()));
        const auto read = completed(rig.store.read(scopeA));
        QVERIFY(read.value().has_value());
        QVERIFY(read.value()->jdImageKeys.isEmpty());
        QVERIFY(read.value()->reportedEvents.isEmpty());
        QCOMPARE(read.value()->jdText, QStringLiteral("  负责后端  "));
    }

    void copyWithKeepsOrClears()
    {
        const OnboardingProgress progress = fullProgress();
        const OnboardingProgress cleared = progress.copyWith({.resumeId = clearField<qint64>()});
        QCOMPARE(cleared.resumeId, std::nullopt);
        QCOMPARE(cleared.resumeFileName, progress.resumeFileName);
        QCOMPARE(cleared.step, progress.step);
        const OnboardingProgress kept = progress.copyWith({});
        QCOMPARE(kept, progress);
        const OnboardingProgress moved = progress.copyWith({.step = OnboardingStep::finished, .jdImageKeys = QStringList()});
        QCOMPARE(moved.step, OnboardingStep::finished);
        QVERIFY(moved.jdImageKeys.isEmpty());
        QCOMPARE(moved.reportedEvents, progress.reportedEvents);
    }

    // Storage failures come back as Errors; a failed read does not remove anything.
    void storageFailuresAreErrors()
    {
        StoreRig rig;
        rig.prefs.refuseWrites = true;
        const Result<void> refused = completed(rig.store.write(minimalProgress()));
        QVERIFY(refused.isError());
        QVERIFY2(refused.errorText().contains(QStringLiteral("SharedPreferences rejected onboarding progress update")),
                 qPrintable(refused.errorText()));
        rig.prefs.refuseWrites = false;
        QVERIFY(completed(rig.store.write(minimalProgress())).isOk());
        rig.prefs.failReads = true;
        QVERIFY(completed(rig.store.read(scopeA)).isError());
        rig.prefs.failReads = false;
        QVERIFY(rig.prefs.values.contains(keyA));
    }

    // ---- The entry decision ----

    void shouldOpen_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<Server>("server");
        QTest::addColumn<int>("resumes"); // -1: the list fails
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<int>("stateRequests");
        QTest::addColumn<int>("resumeRequests");
        QTest::addColumn<bool>("progressKept");

        // stateRequests and resumeRequests count both calls: a remembered "no" asks nothing the
        // second time, anything else asks again.
        QTest::newRow("no account") << false << Stored::none << Server::show << 0 << false << false << 0 << 0 << true;
        QTest::newRow("trial interview in progress") << true << Stored::trial << Server::hide << 1 << true << false << 0 << 0 << true;
        QTest::newRow("server error") << true << Stored::none << Server::error << 0 << false << false << 2 << 0 << true;
        QTest::newRow("server says no") << true << Stored::plain << Server::hide << 0 << false << true << 1 << 0 << false;
        QTest::newRow("unsupported flow") << true << Stored::plain << Server::otherFlow << 0 << false << true << 1 << 0 << false;
        QTest::newRow("progress resumes") << true << Stored::plain << Server::show << 1 << true << false << 2 << 0 << true;
        QTest::newRow("one resume") << true << Stored::none << Server::show << 1 << false << true << 1 << 1 << true;
        QTest::newRow("no resume") << true << Stored::none << Server::show << 0 << true << false << 2 << 2 << true;
        QTest::newRow("resume list error") << true << Stored::none << Server::show << -1 << false << false << 2 << 2 << true;
        QTest::newRow("unreadable progress counts as none") << true << Stored::unreadable << Server::show << 0 << true << false << 2 << 2 << true;
    }
    void shouldOpen()
    {
        QFETCH(bool, signedIn);
        QFETCH(Stored, stored);
        QFETCH(Server, server);
        QFETCH(int, resumes);
        QFETCH(bool, expected);
        QFETCH(bool, declined);

        StoreRig rig;
        ScriptedScope scope;
        ScriptedOnboardingApi api;
        ScriptedResumes list;
        if (!signedIn) {
            scope.scope = std::nullopt;
        }
        if (stored == Stored::plain || stored == Stored::trial) {
            OnboardingProgress progress = minimalProgress();
            if (stored == Stored::trial) {
                progress.mockSessionId = 31;
            }
            rig.prefs.values.insert(keyA, QString::fromUtf8(progress.toJson()));
        }
        switch (server) {
        case Server::error: api.state = std::nullopt; break;
        case Server::show: break;
        case Server::hide: api.state->showOnboarding = false; break;
        case Server::otherFlow: api.state->flowVersion = QStringLiteral("resume_first_v2"); break;
        }
        list.count = resumes < 0 ? std::nullopt : std::optional<int>(resumes);
        OnboardingEntry entry(scope, list, api, rig.store);
        if (stored == Stored::unreadable) {
            rig.prefs.failReads = true;
        }

        QCOMPARE(completed(entry.shouldOpen()), expected);
        QCOMPARE(entry.declinedScopes().contains(scopeA), declined);
        // The next call of the same run.
        QCOMPARE(completed(entry.shouldOpen()), expected);
        QTEST(api.stateRequests, "stateRequests");
        QTEST(int(list.pagesAsked.size()), "resumeRequests");
        for (const int page : list.pagesAsked) {
            QCOMPARE(page, 1);
        }
        rig.prefs.failReads = false;
        if (stored == Stored::plain || stored == Stored::trial) {
            QTEST(rig.prefs.values.contains(keyA), "progressKept");
        }
    }

    // A failed scope lookup answers false without asking anything.
    void scopeErrorAnswersFalse()
    {
        StoreRig rig;
        ScriptedScope scope;
        scope.fails = true;
        ScriptedOnboardingApi api;
        ScriptedResumes list;
        OnboardingEntry entry(scope, list, api, rig.store);
        QCOMPARE(completed(entry.shouldOpen()), false);
        QCOMPARE(api.stateRequests, 0);
        QVERIFY(entry.declinedScopes().isEmpty());
    }

    // A "no" is remembered per account: another account signed in later is asked afresh.
    void declinedIsPerAccount()
    {
        StoreRig rig;
        ScriptedScope scope;
        ScriptedOnboardingApi api;
        ScriptedResumes list;
        list.count = 2;
        OnboardingEntry entry(scope, list, api, rig.store);
        QCOMPARE(completed(entry.shouldOpen()), false);
        scope.scope = QStringLiteral("account:u2");
        list.count = 0;
        QCOMPARE(completed(entry.shouldOpen()), true);
        QCOMPARE(api.stateRequests, 2);
        QCOMPARE(entry.declinedScopes(), QSet<QString>{scopeA});
    }
};

VQ_TEST_MAIN(TestOnboardingEntry)
#include "tst_onboarding_entry.moc"
