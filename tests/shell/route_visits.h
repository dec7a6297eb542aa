#pragma once

// The routes of the application's table, each opened the way the application opens it, over the
// whole application with the local cloud's demo state (demo_walk.h): the visits the every-route
// suites share, so that a route added to the table is walked by each of them.

// The host's headers before Qt's.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "program_window.h"

#include "demo_walk.h"

#include "await_task.h"

#include "auth/api/auth_phone_auth_client.h"
#include "auth/data/auth_repository.h"
#include "auth/view_models/sms_login_view_model.h"
#include "copilot/view_models/copilot_view_model.h"
#include "copilot/view_models/copilot_view_model_factory.h"
#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_mock_prep.h"
#include "interview/data/interview_repository.h"
#include "knowledge_base/view_models/knowledge_base_view_model.h"
#include "mock_interview/data/mock_interview_repository.h"
#include "mock_interview/mock_interview_routes.h"
#include "mock_interview/screens/mock_interview_route_extras.h"
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"
#include "account/data/user_repository.h"
#include "purchase/data/order_repository.h"
#include "resumes/import/resume_import_coordinator.h"

#include "analytics/app_analytics_service.h"
#include "navigation/route_extras.h"
#include "platform/app_platform.h"
#include "services/service_registry.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace vq::test {

enum class Opening {
    push,
    go,
};

// The running application, and the objects an opener hands to a page (they outlive its visit).
struct RouteWalk {
    DemoWalk walk;
    // The host's mock-interview audio engine, scripted, behind the host's own channel handler
    // (which the program ends with its window). The calls the application makes on its channel,
    // before and after the handler has gone (then answered as a channel nobody handles is).
    ScriptedMockAudioEngine engine;
    RecordingHostEnd audioEnd{walk.hostEnd, host::mockInterviewAudioChannelName};
    std::unique_ptr<host::MockInterviewAudioChannelHandler> audioHost = std::make_unique<host::MockInterviewAudioChannelHandler>(audioEnd, engine);
    std::unique_ptr<channels::MethodChannel> audioGone;
    ProgramWindow programWindow{walk, [this] { endAudioService(); }};
    // The window's size once the application has started; the desktop's when invalid.
    QSize windowSize;
    // Own the argument objects.
    std::unique_ptr<QObject> arguments = std::make_unique<QObject>();
    std::vector<std::shared_ptr<void>> held;

    explicit RouteWalk(DemoData data = DemoData::full)
        : walk(data)
    {
    }
    RouteWalk(const RouteWalk &) = delete;
    RouteWalk &operator=(const RouteWalk &) = delete;
    // The screens go first, as the application takes them down (a screen still shown, such as a
    // session page a press opened, reads the view model it was handed as it goes), then the pages'
    // arguments, then the application. Its channels last for the program's process, longer than
    // the application: a mock interview's audio engine lets the host's engine go over them after
    // its page has gone, so they stay until it has done so.
    ~RouteWalk()
    {
        const bool audioStarted = engine.count("start") > 0;
        if (walk.window) {
            walk.view.setSource(QUrl());
        }
        held.clear();
        arguments.reset();
        delete walk.root;
        walk.root = nullptr;
        if (audioStarted) {
            const auto disposed = [this] { return audioEnd.calls.contains(QStringLiteral("dispose")); };
            if (!QTest::qWaitFor(disposed, kPatience)) {
                QTest::qFail("the application never let the host's audio engine go", __FILE__, __LINE__);
            }
            channelsDelivered();
        }
    }
    // The program ends the audio engine's service once its window has gone.
    void endAudioService()
    {
        audioHost.reset();
        audioGone = std::make_unique<channels::MethodChannel>(audioEnd, host::mockInterviewAudioChannelName);
        audioGone->setMethodCallHandler([](const channels::MethodCall &, channels::MethodResult result) { result.notImplemented(); });
    }
    // What the channels carry was delivered, and what that sent in turn: a message of the host's
    // own, on a channel nobody handles, comes back after everything posted before it (twice).
    void channelsDelivered()
    {
        for (int turn = 0; turn < 2; ++turn) {
            auto back = std::make_shared<bool>(false);
            walk.channels.host().send("test/delivered", {}, [back](const channels::ByteArray &) { *back = true; });
            (void)QTest::qWaitFor([&back] { return *back; }, kPatience);
        }
    }

    ServiceRegistry &registry() { return walk.root->registry(); }
    template<typename T>
    T *keep(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        held.push_back(std::shared_ptr<T>(std::move(object)));
        return raw;
    }
    // A session of the demo's ready plan, prepared as the workbench prepares one.
    MockInterviewPrepareResult preparedMockSession()
    {
        qint64 plan = 0;
        for (const auto &candidate : walk.cloud.area<FakeMockPrepCloud>().plans()) {
            if (candidate.status == QLatin1String("succeeded")) {
                plan = candidate.id;
            }
        }
        const Result<MockInterviewPrepareResult> prepared = completed(registry().get<MockInterviewRepository>().prepare(plan), kPatience);
        if (prepared.isError()) {
            QTest::qFail(qPrintable(QStringLiteral("no session prepared: ") + prepared.errorText()), __FILE__, __LINE__);
            return {};
        }
        return prepared.value();
    }
    // An import of a small PDF, begun as the import entry begins one; its request id.
    QString begunResumeImport()
    {
        const QString path = walk.folder.filePath(QStringLiteral("简历.pdf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("%PDF-1.4\n") < 0) {
            QTest::qFail("cannot write the resume file", __FILE__, __LINE__);
            return {};
        }
        file.close();
        return registry().get<ResumeImportCoordinator>().beginImport(path);
    }
    // A script object as QML hands one over (with its callbacks), made in the application's engine.
    QVariant script(const QString &source)
    {
        const QJSValue value = walk.view.engine()->evaluate(QStringLiteral("(") + source + QLatin1Char(')'));
        return QVariant::fromValue(value);
    }
    qint64 succeededJdAttempt()
    {
        const auto &attempts = walk.cloud.area<FakeJdAnalysisCloud>().attempts();
        for (const auto &attempt : attempts) {
            if (attempt.status == QLatin1String("succeeded")) {
                return attempt.id;
            }
        }
        return 0;
    }
};

// What an opener hands the router: the location and its argument (none when invalid).
struct Opened {
    QString location;
    QVariant argument;
};

// One way a route is opened.
struct Visit {
    // The route of the table.
    QString route;
    // How it is opened here (the row's name after the route).
    QString how;
    Opening opening = Opening::push;
    // The location and argument; the route's own path without an argument when empty.
    std::function<Opened(RouteWalk &)> opened;
    // The object name of the page shown, and the path it is shown at (after the route's redirects).
    QString screen;
    QString shownAt;
    bool signedIn = true;
    // Opened with something of the demo account's (a ready plan, an analysed job): an account
    // without it has no way to this page.
    bool needsTheDemosData = false;
};

// The route's own path with an argument.
inline std::function<Opened(RouteWalk &)> with(const QString &route, std::function<QVariant(RouteWalk &)> argument)
{
    return [route, argument = std::move(argument)](RouteWalk &w) { return Opened{route, argument(w)}; };
}

// Every visit: the table's routes, each as its openers open it.
inline const QList<Visit> &visits()
{
    static const QList<Visit> all = [] {
        QList<Visit> v;
        // The entry pages, signed out.
        v.append({"/landing", "as the start shows it", Opening::go, {}, "landing-screen", "/landing", false});
        v.append({"/login", "from the landing page", Opening::push,
                  with("/login", [](RouteWalk &) { return QVariant(QVariantMap{{"agreementAccepted", true}}); }), "login-screen", "/login",
                  false});
        v.append({"/login", "when the session expired", Opening::push, {}, "login-screen", "/login", false});
        v.append({"/login/code", "from the sign-in page", Opening::push, with("/login/code", [](RouteWalk &w) {
                      // The sign-in page's own view model, as it hands it on.
                      auto *viewModel = new SmsLoginViewModel(w.registry().get<AuthRepository>(), w.registry().get<PhoneAuthClient>(),
                                                              w.arguments.get());
                      return QVariant(QVariantMap{{"smsLoginViewModel", QVariant::fromValue(static_cast<QObject *>(viewModel))},
                                                  {"phoneNumber", "+8613800138000"},
                                                  {"passwordResetAfterSms", false}});
                  }),
                  "login-code-screen", "/login/code", false});
        v.append({"/login/code", "without its state", Opening::push, {}, "login-screen", "/login/code", false});

        // The tabs and the pages over them, signed in.
        v.append({"/", "from the sidebar", Opening::go, {}, "home-screen", "/"});
        v.append({"/copilot", "as a tab", Opening::go, {}, "copilot-main-screen", "/copilot"});
        v.append({"/copilot/interview/session", "from Home's start", Opening::push, with("/copilot/interview/session", [](RouteWalk &w) {
                      CopilotViewModel *copilot = w.keep(w.registry().get<CopilotViewModelFactory>().create(buildPlatform()));
                      return QVariant::fromValue(static_cast<QObject *>(copilot));
                  }),
                  "interview-screen", "/copilot/interview/session"});
        v.append({"/copilot/interview/session", "without a session", Opening::push, {}, "home-screen", "/"});
        v.append({"/copilot/interview/jd-picker", "from Home's job row", Opening::push,
                  with("/copilot/interview/jd-picker", [](RouteWalk &) { return QVariant::fromValue(InterviewJdPickerRouteExtra{}); }),
                  "jd-analysis-screen", "/copilot/interview/jd-picker"});
        v.append({"/copilot/interview/jd-picker", "without its argument", Opening::push, {}, "home-screen", "/"});
        v.append({"/settings", "from the sidebar", Opening::go, {}, "settings-screen", "/settings"});
        v.append({"/settings/account-security", "from the settings", Opening::push, {}, "account-security-screen", "/settings/account-security"});
        v.append({"/settings/font-size", "from the settings", Opening::push, {}, "font-size-screen", "/settings/font-size"});
        v.append({"/knowledge-base", "from the materials", Opening::push, {}, "knowledge-base-screen", "/knowledge-base"});
        v.append({"/knowledge-base/purchase", "from the knowledge base", Opening::push, with("/knowledge-base/purchase", [](RouteWalk &w) {
                      ServiceRegistry &r = w.registry();
                      auto *knowledgeBase = new KnowledgeBaseViewModel(r.get<AppAnalyticsService>(), r.get<InterviewRepository>(),
                                                                       r.get<OrderRepository>(), r.get<UserRepository>());
                      knowledgeBase->setParent(w.arguments.get());
                      return QVariant::fromValue(static_cast<QObject *>(knowledgeBase));
                  }),
                  "knowledge-base-purchase-screen", "/knowledge-base/purchase"});
        v.append({"/knowledge-base/purchase", "without the knowledge base", Opening::push, {}, "knowledge-base-screen", "/knowledge-base"});
        v.append({"/jd-analysis", "from the mock interview's form", Opening::push, {}, "jd-analysis-screen", "/jd-analysis"});
        v.append({"/jd-analysis", "from Home's likely questions", Opening::push,
                  [](RouteWalk &w) { return Opened{jdAnalysisLocation(JdAnalysisCompactMode::detail, w.succeededJdAttempt(), 2), {}}; },
                  "jd-analysis-screen", "/jd-analysis", true, true});
        v.append({"/jd-analysis", "from the materials, compact", Opening::push,
                  [](RouteWalk &) {
                      return Opened{jdAnalysisLocation(JdAnalysisCompactMode::create),
                                    QVariant::fromValue(JdAnalysisRouteExtra{false, JdAnalysisCompactMode::create, false})};
                  },
                  "jd-analysis-screen", "/jd-analysis"});
        v.append({"/mock-interview", "from the sidebar", Opening::go, {}, "mock-workbench-screen", "/mock-interview"});
        v.append({"/mock-interview", "from Home with a job", Opening::go,
                  [](RouteWalk &w) { return Opened{mockInterviewLocation(w.succeededJdAttempt()), {}}; }, "mock-workbench-screen",
                  "/mock-interview", true, true});
        v.append({"/mock-interview/create", "from the workbench", Opening::push, with("/mock-interview/create", [](RouteWalk &w) {
                      MockInterviewWorkbenchViewModel *workbench = w.keep(createMockInterviewWorkbenchViewModel(w.registry()));
                      return QVariant::fromValue(static_cast<QObject *>(new MockInterviewCreateRouteExtra(workbench, w.arguments.get())));
                  }),
                  "mock-create-screen", "/mock-interview/create"});
        v.append({"/mock-interview/create", "without the workbench", Opening::push, {}, "mock-workbench-screen", "/mock-interview"});
        v.append({"/mock-interview/live", "from the workbench", Opening::push,
                  [](RouteWalk &w) {
                      const MockInterviewPrepareResult prepared = w.preparedMockSession();
                      MockInterviewLiveRouteExtra extra;
                      extra.sessionId = prepared.sessionId;
                      extra.wsUrl = prepared.wsUrl;
                      extra.jobTitle = QStringLiteral("高级产品经理");
                      extra.isOnboardingTrial = false;
                      extra.onEnded = [](const QString &) {};
                      return Opened{mockInterviewLiveLocation(prepared.sessionId), QVariant::fromValue(extra)};
                  },
                  "mock-interview-live-screen", "/mock-interview/live", true, true});
        v.append({"/mock-interview/live", "without a session", Opening::push, {}, "mock-workbench-screen", "/mock-interview"});
        v.append({"/resumes", "from the sidebar", Opening::go, {}, "materials-screen", "/resumes"});
        v.append({"/resumes", "from Home's resume import", Opening::push, {}, "materials-screen", "/resumes"});
        v.append({"/resumes/upload", "from the resume import", Opening::push,
                  [](RouteWalk &w) { return Opened{QStringLiteral("/resumes/upload?request_id=") + w.begunResumeImport(), {}}; },
                  "resume-import-screen", "/resumes/upload"});
        v.append({"/resumes/upload", "without a request", Opening::push, {}, "materials-screen", "/resumes"});
        v.append({"/onboarding", "from Home's first start", Opening::push, {}, "onboarding-screen", "/onboarding"});
        v.append({"/copilot/pc-relay", "from the sidebar's written test", Opening::push,
                  with("/copilot/pc-relay", [](RouteWalk &) { return QVariant::fromValue(PcRelayPurpose::writtenTest); }), "pc-relay-screen",
                  "/copilot/pc-relay"});
        v.append({"/copilot/pc-relay", "for an interview", Opening::push,
                  with("/copilot/pc-relay", [](RouteWalk &) { return QVariant::fromValue(PcRelayPurpose::interview); }), "pc-relay-screen",
                  "/copilot/pc-relay"});
        v.append({"/copilot/pc-relay", "without a purpose", Opening::push, {}, "copilot-unavailable-screen", "/copilot/pc-relay"});
        v.append({"/copilot/written-test/settings", "from a scanned pairing", Opening::push,
                  with("/copilot/written-test/settings",
                       [](RouteWalk &) { return QVariant(QVariantMap{{"pairing_address", "ws://127.0.0.1:9/relay"}}); }),
                  "copilot-unavailable-screen", "/copilot/written-test/settings"});
        v.append({"/copilot/written-test/scanner", "by its path", Opening::push, {}, "copilot-unavailable-screen", "/copilot/written-test/scanner"});
        v.append({"/copilot/written-test/session", "without a session", Opening::push, {}, "copilot-unavailable-screen",
                  "/copilot/written-test/settings"});
        v.append({"/copilot/written-test/unavailable", "by its path", Opening::push, {}, "copilot-unavailable-screen",
                  "/copilot/written-test/unavailable"});

        // The resume editors, as the compact resume page opens them: a script object with callbacks.
        v.append({"/resumes/editor/personal-info", "from the resume", Opening::push, with("/resumes/editor/personal-info", [](RouteWalk &w) {
                      return w.script("{ personalInfo: { avatar: '', name: '张三', phone: '13800138000', email: 'demo@example.com', other: '' },"
                                      " onSave: function (info) {}, sectionTitle: '个人信息' }");
                  }),
                  "personal-info-editor-screen", "/resumes/editor/personal-info"});
        v.append({"/resumes/editor/personal-info", "without its arguments", Opening::push, {}, "materials-screen", "/resumes"});
        v.append({"/resumes/editor/experience", "from the resume", Opening::push, with("/resumes/editor/experience", [](RouteWalk &w) {
                      return w.script("{ onSave: function (items) {}, sectionTitle: '工作经历', experiences: [] }");
                  }),
                  "experience-editor-screen", "/resumes/editor/experience"});
        v.append({"/resumes/editor/education", "from the resume", Opening::push, with("/resumes/editor/education", [](RouteWalk &w) {
                      return w.script("{ onSave: function (items) {}, sectionTitle: '教育经历', educationList: [] }");
                  }),
                  "education-editor-screen", "/resumes/editor/education"});
        v.append({"/resumes/editor/project", "from the resume", Opening::push, with("/resumes/editor/project", [](RouteWalk &w) {
                      return w.script("{ onSave: function (items) {}, sectionTitle: '项目经历', projects: [] }");
                  }),
                  "project-editor-screen", "/resumes/editor/project"});
        v.append({"/resumes/editor/custom-section", "from the resume", Opening::push, with("/resumes/editor/custom-section", [](RouteWalk &w) {
                      return w.script("{ isNew: true, section: { sectionTitle: '', sectionContent: '' }, onSave: function (section) {} }");
                  }),
                  "custom-section-editor-screen", "/resumes/editor/custom-section"});
        v.append({"/resumes/editor/custom-section-existing", "from the resume", Opening::push,
                  with("/resumes/editor/custom-section-existing", [](RouteWalk &w) {
                      return w.script("{ isNew: false, section: { sectionTitle: '获奖', sectionContent: '一等奖' },"
                                      " onSave: function (section) {}, onDelete: function () {} }");
                  }),
                  "custom-section-editor-screen", "/resumes/editor/custom-section-existing"});
        return v;
    }();
    return all;
}

// The page's item once it is shown and the navigator is at rest.
// `before`, when given, is an earlier page's: the one looked for is another (a new page of the
// same screen).
inline QQuickItem *shownScreen(RouteWalk &w, const QString &name, const QQuickItem *before = nullptr)
{
    QQuickItem *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            found = w.walk.settled() ? findShownItem(w.walk.view.contentItem(), name) : nullptr;
            return found && found != before;
        },
        kPatience);
    return shown ? found : nullptr;
}

// Has the window draw one more frame, with whatever it shows now.
inline bool drawnFrame(QQuickView &view)
{
    QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
    view.update();
    return frames.wait(kPatience);
}


// The path of a location, without its query.
inline QString pathOf(const QString &location)
{
    return QUrl(location).path();
}

} // namespace vq::test
