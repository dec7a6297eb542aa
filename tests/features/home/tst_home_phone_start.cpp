// Home's start flow on a phone, over fakes: the microphone permission and the phone sound check
// before an interview in the automatic mode, what each way of leaving the check does to the start,
// and the check opened from the session settings.
#include "../interview/scripted_microphone_recorder.h"
#include "home_test_rig.h"
#include "suite_main.h"

#include "home/view_models/phone_sound_check.h"

#include "utils/exceptions.h"

#include "home_qml.h"
#include "qml/display_settings.h"
#include "qml_modules.h"
#include "recording_notifications.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(vq::MicrophonePermissionStatus)

using namespace vq;
using namespace vq::test;

namespace {

// A navigator that keeps the pages pushed on it (the phone sound check) until the test closes
// them, and records the routes pushed (the session), each waiting until the test pops it.
class PageNavigator final : public Navigator
{
public:
    QList<QPointer<RoutePage>> pages;
    QStringList pushed;
    Gate routeOpen;

    [[nodiscard]] QString location() const override { return QStringLiteral("/"); }
    [[nodiscard]] bool canPop() const override { return true; }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &location, const QVariant &) override { pushed.append(location); }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &result) override
    {
        for (qsizetype i = pages.size() - 1; i >= 0; --i) {
            if (pages.at(i) && !pages.at(i)->isFinished()) {
                ++pops;
                pages.at(i)->finish(result);
                return;
            }
        }
        routeOpen.open();
    }
    QCoro::Task<QVariant> pushFor(QString location, QVariant) override
    {
        pushed.append(location);
        routeOpen.close();
        co_await routeOpen.pass();
        co_return QVariant();
    }
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator) override
    {
        pushedOnRoot = rootNavigator;
        RoutePage *raw = page.release();
        raw->setParent(this);
        pages.append(raw);
        return raw;
    }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage>, QString, bool, bool) override { co_return QVariant(); }

    // The sound check on top, as its page would show it (null when none is open).
    PhoneSoundCheckState *openCheck() const
    {
        if (pages.isEmpty() || !pages.last() || pages.last()->isFinished()) {
            return nullptr;
        }
        return qobject_cast<PhoneSoundCheckState *>(pages.last()->properties().value(QStringLiteral("soundCheck")).value<QObject *>());
    }

    int pops = 0;
    bool pushedOnRoot = false;
};

class ScriptedMicrophonePermission final : public MicrophonePermission
{
public:
    MicrophonePermissionStatus current = MicrophonePermissionStatus::granted;
    // What the user answers when asked.
    MicrophonePermissionStatus answer = MicrophonePermissionStatus::granted;
    int reads = 0;
    int requests = 0;
    // Whether the system settings open when asked (or the platform fails), and how often they
    // were asked to.
    bool settingsOpen = true;
    bool settingsFail = false;
    int settingsOpened = 0;

    QCoro::Task<MicrophonePermissionStatus> status(bool request) override
    {
        if (request) {
            ++requests;
            current = answer;
        } else {
            ++reads;
        }
        co_return current;
    }
    QCoro::Task<bool> openAppSettings() override
    {
        ++settingsOpened;
        if (settingsFail) {
            throw StateException(QStringLiteral("no settings page"));
        }
        co_return settingsOpen;
    }
};

// Home on a phone: the home rig's fakes with the phone's navigator, permission and recorders.
struct PhoneHome {
    HomeRig home;
    PageNavigator navigator;
    ScriptedMicrophonePermission permission;
    // False for a platform without a microphone permission gate (Home gets no permission service).
    bool permissionGate = true;
    // Where Home's notices go (none: Home has no notifications).
    NotificationManager *notifications = nullptr;
    RecorderFarm recorders;
    std::unique_ptr<HomeScreenState> state;

    HomeScreenState &ready(HomeInterviewMode mode = HomeInterviewMode::automatic)
    {
        home.copilot.phone = true;
        HomeInterviewControllerDependencies deps;
        deps.users = &home.users;
        deps.handoff = &home.handoff;
        deps.pointsChanged = &home.pointsChanged;
        deps.prefs = &home.prefs;
        deps.desktop = false;
        auto controller = std::make_unique<HomeInterviewController>(
            [this] {
                home.copilot.create();
                return std::move(home.copilot.vm);
            },
            home.copilot.analytics, deps);
        HomeScreenState::Services services{navigator, home.copilot.analytics, &home.paywall};
        services.chinese = [] { return true; };
        services.microphonePermission = permissionGate ? &permission : nullptr;
        services.microphoneRecorders = recorders.factory();
        services.notifications = notifications;
        state = std::make_unique<HomeScreenState>(services, std::move(controller), nullptr);
        HomeScreenState &s = *state;
        const bool settled = QTest::qWaitFor([&s, this] {
            HomeInterviewController &c = s.controller();
            return c.restored() && !c.copilot().load().running() && c.copilot().resumesLoaded() && c.balanceKnown()
                   && home.copilot.coordinator != nullptr;
        });
        if (!settled) {
            qWarning("PhoneHome: Home did not settle; the test's checks will say what is missing");
        }
        s.controller().selectMode(mode);
        return s;
    }

    [[nodiscard]] QVariantMap lastEvent(const QString &action) const { return home.lastHomeAction(action); }
};

void settlePhoneStart(HomeScreenState &state)
{
    QTRY_VERIFY(!state.starting());
}

// Runs every event posted so far: a marker posted now runs after them.
bool homePhonePostedEventsRan()
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, 5000);
}

} // namespace

class TestHomePhoneStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    // The first automatic start on a phone: the check's page over the whole screen, listening; the
    // interview starts once the user goes on, and the next start goes straight to the session.
    void theFirstAutomaticStartChecksThePhonesMicrophone()
    {
        PhoneHome phone;
        HomeScreenState &state = phone.ready();
        startDetached(state.startInterview(), "test start");
        QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
        QVERIFY(phone.navigator.pushedOnRoot);
        QVERIFY(phone.navigator.pages.last()->fullscreenDialog());
        QVERIFY(phone.navigator.pushed.isEmpty());
        QCOMPARE(phone.lastEvent(QStringLiteral("sound_check_shown")).value(QStringLiteral("for_start")), QVariant(true));

        PhoneSoundCheckState *check = phone.navigator.openCheck();
        QVERIFY(check->forStart());
        check->open();
        QTRY_VERIFY(check->probe()->running());
        QCOMPARE(phone.recorders.formats, QStringList{QStringLiteral("1:1ch@16000")});
        QVERIFY(!check->probe()->heard());
        phone.recorders.feed(1, QByteArray(640, '\x40'));
        QVERIFY(check->probe()->heard());
        check->leave(PhoneSoundCheckState::Start);
        QTRY_COMPARE(phone.navigator.pushed, QStringList{QStringLiteral("/copilot/interview/session")});
        // The probe stopped before the page went.
        QVERIFY(phone.recorders.log.contains(QStringLiteral("1:stop")));
        QVERIFY(phone.recorders.log.contains(QStringLiteral("1:close")));
        QCOMPARE(phone.lastEvent(QStringLiteral("sound_check_finished")).value(QStringLiteral("outcome")), QVariant(QStringLiteral("start")));

        // Back on Home: the next start in this mode opens no check.
        phone.navigator.pop({});
        settlePhoneStart(state);
        startDetached(state.startInterview(), "test start again");
        QTRY_COMPARE(phone.navigator.pushed.size(), 2);
        QCOMPARE(phone.navigator.pages.size(), 1);
    }

    void howTheCheckEndsDecidesTheStart_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("sessionOpens");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("skipped") << int(PhoneSoundCheckState::Skipped) << true << true;
        QTest::newRow("dismissed") << int(PhoneSoundCheckState::Dismissed) << false << false;
        QTest::newRow("closed without an outcome") << -1 << false << false;
    }
    void howTheCheckEndsDecidesTheStart()
    {
        QFETCH(int, outcome);
        QFETCH(bool, sessionOpens);
        QFETCH(bool, checkedAfter);
        PhoneHome phone;
        HomeScreenState &state = phone.ready();
        startDetached(state.startInterview(), "test start");
        QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
        phone.navigator.openCheck()->open();
        QTRY_VERIFY(phone.navigator.openCheck()->probe()->running());
        if (outcome < 0) {
            phone.navigator.pages.last()->finish({}); // gone with a navigation elsewhere
        } else {
            phone.navigator.openCheck()->leave(outcome);
        }
        if (sessionOpens) {
            QTRY_COMPARE(phone.navigator.pushed.size(), 1);
            phone.navigator.pop({});
        }
        settlePhoneStart(state);
        QCOMPARE(phone.navigator.pushed.size(), sessionOpens ? 1 : 0);
        QCOMPARE(state.startError(), QString());
        // However the page went, its microphone is closed.
        QTRY_VERIFY(phone.recorders.log.contains(QStringLiteral("1:close")));
        QCOMPARE(phone.lastEvent(QStringLiteral("sound_check_finished")).value(QStringLiteral("outcome")).toString(),
                 outcome == int(PhoneSoundCheckState::Skipped) ? QStringLiteral("skipped") : QStringLiteral("dismissed"));
        bool needed = true;
        bool read = false;
        startDetached(
            [](HomeInterviewController &c, bool &n, bool &r) -> QCoro::Task<void> {
                n = co_await c.needsSoundCheck();
                r = true;
            }(state.controller(), needed, read),
            "test needs check");
        QTRY_VERIFY(read);
        QCOMPARE(!needed, checkedAfter);
    }

    // The page's close and the back key may both fire: the page is popped once.
    void leavingTwiceClosesOnce()
    {
        PhoneHome phone;
        phone.recorders.plan.push_back({.stop = RecorderStep::hang});
        HomeScreenState &state = phone.ready();
        startDetached(state.startInterview(), "test start");
        QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
        PhoneSoundCheckState *check = phone.navigator.openCheck();
        check->open();
        QTRY_VERIFY(check->probe()->running());
        QSignalSpy left(check, &PhoneSoundCheckState::left);
        check->leave(PhoneSoundCheckState::Dismissed);
        check->leave(PhoneSoundCheckState::Dismissed);
        check->leave(PhoneSoundCheckState::Skipped);
        QVERIFY(check->leaving());
        // The page waits for the probe to stop before it goes.
        QCOMPARE(left.count(), 0);
        QCOMPARE(phone.navigator.pops, 0);
        Q_EMIT phone.recorders.released();
        settlePhoneStart(state);
        QCOMPARE(phone.navigator.pops, 1);
        QCOMPARE(phone.recorders.log.count(QStringLiteral("1:stop")), 1);
        QVERIFY(phone.navigator.pushed.isEmpty());
    }

    void theMicrophonePermission_data()
    {
        QTest::addColumn<MicrophonePermissionStatus>("current");
        QTest::addColumn<MicrophonePermissionStatus>("answer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("checkOpens");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("settingsDialog");
        QTest::newRow("granted already") << MicrophonePermissionStatus::granted << MicrophonePermissionStatus::granted << 0 << true
                                         << QString() << false;
        QTest::newRow("asked and granted") << MicrophonePermissionStatus::denied << MicrophonePermissionStatus::granted << 1 << true
                                           << QString() << false;
        QTest::newRow("asked and refused") << MicrophonePermissionStatus::denied << MicrophonePermissionStatus::denied << 1 << false
                                           << QStringLiteral("录制语音消息需要麦克风权限。请允许访问麦克风。") << false;
        QTest::newRow("refused for good") << MicrophonePermissionStatus::permanentlyDenied << MicrophonePermissionStatus::granted << 0
                                          << false << QString() << true;
    }
    void theMicrophonePermission()
    {
        QFETCH(MicrophonePermissionStatus, current);
        QFETCH(MicrophonePermissionStatus, answer);
        QFETCH(int, requests);
        QFETCH(bool, checkOpens);
        QFETCH(QString, error);
        QFETCH(bool, settingsDialog);
        PhoneHome phone;
        phone.permission.current = current;
        phone.permission.answer = answer;
        HomeScreenState &state = phone.ready();
        QSignalSpy pickers(&state, &HomeScreenState::pickerRequested);
        startDetached(state.startInterview(), "test start");
        if (checkOpens) {
            QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
            phone.navigator.openCheck()->leave(PhoneSoundCheckState::Dismissed);
        }
        settlePhoneStart(state);
        QCOMPARE(phone.permission.requests, requests);
        QCOMPARE(phone.navigator.pages.size(), checkOpens ? 1 : 0);
        QCOMPARE(state.startError(), error);
        QCOMPARE(pickers.count(), settingsDialog ? 1 : 0);
        if (settingsDialog) {
            QCOMPARE(pickers.first().at(0).toString(), QStringLiteral("microphone"));
        }
        QCOMPARE(state.controller().copilot().microphonePermissionGranted(), checkOpens);

        // Once granted, the next start reads nothing again.
        if (checkOpens) {
            const int reads = phone.permission.reads;
            startDetached(state.startInterview(), "test start again");
            QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
            phone.navigator.openCheck()->leave(PhoneSoundCheckState::Dismissed);
            settlePhoneStart(state);
            QCOMPARE(phone.permission.reads, reads);
        }
    }

    // The microphone dialog Home shows when the permission was refused for good: "设置" opens the
    // app's page in the system settings through the phone's permission service; a platform that
    // cannot open it, or has no permission service, is said to the user.
    void theMicrophoneDialogOpensTheSystemSettings_data()
    {
        QTest::addColumn<bool>("gate");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("withNotices");
        QTest::newRow("opened") << true << true << false << true;
        QTest::newRow("the platform cannot open them") << true << false << false << true;
        QTest::newRow("the platform fails") << true << false << true << true;
        QTest::newRow("no permission service") << false << false << false << true;
        QTest::newRow("no permission service, no notices: the card says it") << false << false << false << false;
    }
    void theMicrophoneDialogOpensTheSystemSettings()
    {
        QFETCH(bool, gate);
        QFETCH(bool, opens);
        QFETCH(bool, fails);
        QFETCH(bool, withNotices);
        RecordingNotifications notices;
        PhoneHome phone;
        phone.permissionGate = gate;
        phone.permission.settingsOpen = opens;
        phone.permission.settingsFail = fails;
        phone.notifications = withNotices ? &notices : nullptr;
        HomeScreenState &state = phone.ready();

        // The picker as Home's loader makes it: in the shown window when it completes.
        QQuickView view;
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.resize(390, 844);
        view.show();
        QQmlComponent component(view.engine(), QUrl(QLatin1String(home_qml::HomeMicrophonePicker)));
        std::unique_ptr<QObject> picker(component.beginCreate(view.engine()->rootContext()));
        QVERIFY2(picker, qPrintable(component.errorString()));
        component.setInitialProperties(picker.get(), {{QStringLiteral("screenState"), QVariant::fromValue<QObject *>(&state)},
                                                      {QStringLiteral("copilot"), QVariant::fromValue<QObject *>(&state.controller().copilot())},
                                                      {QStringLiteral("controller"), QVariant::fromValue<QObject *>(&state.controller())}});
        qobject_cast<QQuickItem *>(picker.get())->setParentItem(view.contentItem());
        component.completeCreate();
        QSignalSpy closed(picker.get(), SIGNAL(closed()));
        auto *dialog = picker->findChild<QObject *>(QStringLiteral("microphone-permission-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QObject *settings = nullptr;
        QTRY_VERIFY((settings = dialog->findChild<QObject *>(QStringLiteral("microphone-settings"))));
        QMetaObject::invokeMethod(settings, "clicked");

        QTRY_COMPARE(closed.size(), 1);
        QTRY_COMPARE(phone.permission.settingsOpened, gate ? 1 : 0);
        const QString notice = QStringLiteral("无法打开系统设置，请自己前往系统设置，允许砺言使用麦克风。");
        if (opens) {
            QVERIFY(homePhonePostedEventsRan());
            QCOMPARE(notices.errorToasts, QStringList());
            QCOMPARE(state.startError(), QString());
        } else if (withNotices) {
            QTRY_COMPARE(notices.errorToasts, QStringList{notice});
            // Said once, as a notice: the card's start line stays as it was.
            QCOMPARE(state.startError(), QString());
        } else {
            QTRY_COMPARE(state.startError(), notice);
        }
    }

    // A platform without a permission gate: the microphone counts as granted and the check opens.
    void noPermissionGateGrantsTheMicrophone()
    {
        PhoneHome phone;
        phone.permissionGate = false;
        HomeScreenState &state = phone.ready();
        QVERIFY(!state.controller().copilot().microphonePermissionGranted());
        startDetached(state.startInterview(), "test start");
        QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
        QVERIFY(state.controller().copilot().microphonePermissionGranted());
        phone.navigator.openCheck()->leave(PhoneSoundCheckState::Dismissed);
        settlePhoneStart(state);
        QCOMPARE(state.startError(), QString());
        QCOMPARE(phone.permission.reads + phone.permission.requests, 0);
        QVERIFY(state.controller().copilot().microphonePermissionGranted());
    }

    // In the advanced mode a computer relays the audio: no permission, no check, the session opens.
    void theAdvancedModeOnAPhoneChecksNothing()
    {
        PhoneHome phone;
        phone.permission.current = MicrophonePermissionStatus::denied;
        HomeScreenState &state = phone.ready(HomeInterviewMode::advanced);
        startDetached(state.startInterview(), "test start");
        QTRY_COMPARE(phone.navigator.pushed.size(), 1);
        QCOMPARE(phone.permission.reads + phone.permission.requests, 0);
        QVERIFY(phone.navigator.pages.isEmpty());
        phone.navigator.pop({});
        settlePhoneStart(state);
    }

    // From the session settings: "完成" or the close button both count the mode as checked.
    void theCheckFromTheSettingsCountsHoweverItEnds_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::newRow("done") << int(PhoneSoundCheckState::Skipped);
        QTest::newRow("closed") << int(PhoneSoundCheckState::Dismissed);
    }
    void theCheckFromTheSettingsCountsHoweverItEnds()
    {
        QFETCH(int, outcome);
        PhoneHome phone;
        HomeScreenState &state = phone.ready();
        state.openSoundCheckFromSettings();
        QTRY_VERIFY(phone.navigator.openCheck() != nullptr);
        QVERIFY(!phone.navigator.openCheck()->forStart());
        phone.navigator.openCheck()->leave(outcome);
        QTRY_VERIFY(!phone.lastEvent(QStringLiteral("sound_check_finished")).isEmpty());
        QCOMPARE(phone.lastEvent(QStringLiteral("sound_check_finished")).value(QStringLiteral("for_start")), QVariant(false));
        QTRY_VERIFY(phone.home.copilot.store.values.contains(soundCheckedKey(QStringLiteral("automatic"))));
        QVERIFY(phone.navigator.pushed.isEmpty());
    }
};

VQ_TEST_MAIN(TestHomePhoneStart)

#include "tst_home_phone_start.moc"
