// Every route of the application's table opened the way the application opens it: the whole
// application over the local cloud's demo state (demo_walk.h), signed in (or out, for the entry
// pages), each route pushed or gone to with the argument its real opener passes and, where it has
// one, without any (its documented default). The page must load (its own screen, not a placeholder
// or an error page), draw a frame and leave again; a crash, a QML warning or a warning of the
// application's own logging fails the route. A route of the table without a visit here fails the
// suite. The sidebar's destinations, the materials page's buttons and every file picker are
// clicked as a person clicks them.

// The host's headers before Qt's.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "app_routes.h"
#include "demo_walk.h"
#include "qml_modules.h"
#include "suite_main.h"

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
#include "services/service_registry.h"

#include <QQmlEngine>
#include <QSet>
#include <QSignalSpy>

#include <memory>

using namespace vq;
using namespace vq::test;

namespace {

// Warnings and errors of the application's own logging ("vq." categories), recorded while a test
// runs; every line still reaches Qt Test's handler.
class AppWarnings
{
public:
    AppWarnings() { s_previous = qInstallMessageHandler(&AppWarnings::record); }
    ~AppWarnings()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    AppWarnings(const AppWarnings &) = delete;
    AppWarnings &operator=(const AppWarnings &) = delete;

    [[nodiscard]] static QStringList lines() { return s_lines; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && context.category && qstrncmp(context.category, "vq.", 3) == 0) {
            s_lines.append(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        }
        s_previous(type, context, message);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

enum class Opening {
    push,
    go,
};

// The running application, and the objects an opener hands to a page (they outlive its visit).
struct RouteWalk {
    DemoWalk walk;
    // The host's mock-interview audio engine, scripted, behind the host's own channel handler.
    ScriptedMockAudioEngine engine;
    host::MockInterviewAudioChannelHandler audioHost{walk.channels.host(), engine};
    // Own the argument objects.
    std::unique_ptr<QObject> arguments = std::make_unique<QObject>();
    std::vector<std::shared_ptr<void>> held;

    RouteWalk() = default;
    RouteWalk(const RouteWalk &) = delete;
    RouteWalk &operator=(const RouteWalk &) = delete;
    // The pages are gone by now: their arguments go, then the application, then the host.
    ~RouteWalk()
    {
        held.clear();
        arguments.reset();
        delete walk.root;
        walk.root = nullptr;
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
};

// The route's own path with an argument.
std::function<Opened(RouteWalk &)> with(const QString &route, std::function<QVariant(RouteWalk &)> argument)
{
    return [route, argument = std::move(argument)](RouteWalk &w) { return Opened{route, argument(w)}; };
}

// Every visit: the table's routes, each as its openers open it.
const QList<Visit> &visits()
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
                  "jd-analysis-screen", "/jd-analysis"});
        v.append({"/jd-analysis", "from the materials, compact", Opening::push,
                  [](RouteWalk &) {
                      return Opened{jdAnalysisLocation(JdAnalysisCompactMode::create),
                                    QVariant::fromValue(JdAnalysisRouteExtra{false, JdAnalysisCompactMode::create, false})};
                  },
                  "jd-analysis-screen", "/jd-analysis"});
        v.append({"/mock-interview", "from the sidebar", Opening::go, {}, "mock-workbench-screen", "/mock-interview"});
        v.append({"/mock-interview", "from Home with a job", Opening::go,
                  [](RouteWalk &w) { return Opened{mockInterviewLocation(w.succeededJdAttempt()), {}}; }, "mock-workbench-screen",
                  "/mock-interview"});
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
                  "mock-interview-live-screen", "/mock-interview/live"});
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
QQuickItem *shownScreen(RouteWalk &w, const QString &name, const QQuickItem *before = nullptr)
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
bool drawnFrame(QQuickView &view)
{
    QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
    view.update();
    return frames.wait(kPatience);
}

// The first shown item whose object name starts with `prefix`, depth first.
QQuickItem *findShownItemStartingWith(QQuickItem *from, const QString &prefix)
{
    if (!from || !from->isVisible()) {
        return nullptr;
    }
    if (from->objectName().startsWith(prefix)) {
        return from;
    }
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findShownItemStartingWith(child, prefix)) {
            return found;
        }
    }
    return nullptr;
}

// Qt's own file dialog, while it is shown over the window.
QObject *shownFileDialog(QQuickView &view)
{
    const QList<QObject *> objects = view.findChildren<QObject *>();
    for (QObject *object : objects) {
        if (object->inherits("QQuickFileDialogImpl") && object->property("visible").toBool()) {
            return object;
        }
    }
    return nullptr;
}

QString pathOf(const QString &location)
{
    return QUrl(location).path();
}

} // namespace

class TestEveryRoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }
    // A QML warning anywhere, the tear-down included, fails the test.
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML")));
        m_warnings = std::make_unique<AppWarnings>();
    }
    void cleanup()
    {
        const QStringList lines = AppWarnings::lines();
        m_warnings.reset();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    // The table of this build has no route without a visit here, and no visit opens a route the
    // table lacks.
    void everyRouteIsVisited()
    {
        ServiceRegistry registry;
        RouteContext context{registry, buildPlatform()};
        QStringList table;
        for (const RouteDefinition &route : appRouteTable(context).routes) {
            table.append(route.path);
        }
        QSet<QString> visited;
        for (const Visit &visit : visits()) {
            visited.insert(visit.route);
        }
        QStringList unvisited;
        for (const QString &path : std::as_const(table)) {
            if (!visited.contains(path)) {
                unvisited.append(path);
            }
        }
        QVERIFY2(unvisited.isEmpty(), qPrintable(QStringLiteral("routes without a visit: ") + unvisited.join(QStringLiteral(", "))));
        QStringList unknown;
        for (const QString &path : std::as_const(visited)) {
            if (!table.contains(path)) {
                unknown.append(path);
            }
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("visits of no route: ") + unknown.join(QStringLiteral(", "))));
    }

    void eachRouteOpensDrawsAndLeaves_data()
    {
        QTest::addColumn<int>("index");
        const QList<Visit> &all = visits();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].route + QStringLiteral(" ") + all[i].how)) << i;
        }
    }
    void eachRouteOpensDrawsAndLeaves()
    {
        QFETCH(int, index);
        const Visit &visit = visits().at(index);
        RouteWalk w;
        if (visit.signedIn) {
            w.walk.signInBeforeStart();
        }
        QVERIFY(w.walk.start());
        const QString start = visit.signedIn ? QStringLiteral("home-screen") : QStringLiteral("landing-screen");
        const QString startLocation = visit.signedIn ? QStringLiteral("/") : QStringLiteral("/landing");
        const QPointer<QQuickItem> startScreen = shownScreen(w, start);
        QVERIFY2(startScreen, qPrintable(start + QStringLiteral(" never showed")));
        QCOMPARE(w.walk.location(), startLocation);

        const Opened opened = visit.opened ? visit.opened(w) : Opened{visit.route, {}};
        if (QTest::currentTestFailed()) {
            return;
        }
        if (visit.opening == Opening::push) {
            w.walk.root->router()->push(opened.location, opened.argument);
        } else {
            w.walk.root->router()->go(opened.location, opened.argument);
        }
        if (visit.opening == Opening::go && opened.location == startLocation) {
            // A go to the page already shown keeps that page, with what it has read and shows.
            QVERIFY(drawnFrame(w.walk.view));
            QCOMPARE(w.walk.location(), startLocation);
            QVERIFY(startScreen);
            QCOMPARE(shownScreen(w, visit.screen), startScreen.data());
            return;
        }
        // A page of its own, even where a redirect leads to the screen it started on.
        const QPointer<QQuickItem> screen = shownScreen(w, visit.screen, startScreen);
        QVERIFY2(screen, qPrintable(visit.screen + QStringLiteral(" never showed; at ") + w.walk.location()));
        QCOMPARE(pathOf(w.walk.location()), visit.shownAt);
        QVERIFY(drawnFrame(w.walk.view));

        // Back where it started: a pushed page closes; from a page gone to, the start is gone to.
        if (visit.opening == Opening::push) {
            w.walk.root->router()->pop();
        } else {
            w.walk.root->router()->go(startLocation);
        }
        WALK_TRY_COMPARE(w.walk.location(), startLocation);
        WALK_TRY_VERIFY(screen.isNull());
        QVERIFY(shownScreen(w, start));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // Each file picker of the application opens Qt's dialog over the window, with its title; a
    // cancel leaves the page as it was.
    void everyFilePickerOpensItsDialog_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("resume import on the materials page")
            << "/resumes" << "materials-screen" << "materials-resume-import" << "选择简历文件";
        QTest::newRow("knowledge import on the materials page")
            << "/resumes" << "materials-screen" << "materials-knowledge-base-import" << "导入文件";
        QTest::newRow("knowledge import on the knowledge base")
            << "/knowledge-base" << "knowledge-base-screen" << "knowledge-base-primary-import" << "导入文件";
        QTest::newRow("job screenshot on a new analysis")
            << "/jd-analysis?view=create" << "jd-analysis-screen" << "jd-analysis-upload-image" << "";
        QTest::newRow("resume import in the first-run flow")
            << "/onboarding" << "onboarding-screen" << "onboarding-import-button" << "选择简历";
    }
    void everyFilePickerOpensItsDialog()
    {
        QFETCH(QString, location);
        QFETCH(QString, screen);
        QFETCH(QString, button);
        QFETCH(QString, title);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(location);
        QQuickItem *page = shownScreen(w, screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" never showed")));
        QQuickItem *picker = nullptr;
        WALK_TRY_VERIFY((picker = findShownItem(page, button)) != nullptr);
        w.walk.click(picker);

        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), title);
        QVERIFY(drawnFrame(w.walk.view));
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        WALK_TRY_VERIFY(!shownFileDialog(w.walk.view));
        QCOMPARE(pathOf(w.walk.location()), pathOf(location));
        QVERIFY(findShownItem(w.walk.view.contentItem(), screen));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The first-run flow's second step has a screenshot picker of its own, reached with a resume
    // chosen in the first step's dialog.
    void theFirstRunFlowsScreenshotPicker()
    {
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(QStringLiteral("/onboarding"));
        QQuickItem *page = shownScreen(w, QStringLiteral("onboarding-screen"));
        QVERIFY(page);
        w.walk.click(w.walk.waitFor("onboarding-import-button"));
        QObject *dialog = nullptr;
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        const QString resume = w.walk.folder.filePath(QStringLiteral("简历.pdf"));
        QFile file(resume);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        QVERIFY(dialog->setProperty("currentFolder", QUrl::fromLocalFile(w.walk.folder.path())));
        QVERIFY(dialog->setProperty("selectedFile", QUrl::fromLocalFile(resume)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));

        QQuickItem *upload = nullptr;
        WALK_TRY_VERIFY((upload = findShownItem(page, QStringLiteral("onboarding-upload-link"))) != nullptr);
        w.walk.click(upload);
        WALK_TRY_VERIFY((dialog = shownFileDialog(w.walk.view)) != nullptr);
        QCOMPARE(dialog->property("title").toString(), QString());
        QVERIFY(drawnFrame(w.walk.view));
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        WALK_TRY_VERIFY(!shownFileDialog(w.walk.view));
        QVERIFY(findShownItem(page, QStringLiteral("onboarding-upload-link")));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The sidebar's destinations, each clicked as a person clicks it, its page shown and drawn, and
    // back to Home; "笔试辅助" opens the relay page for a written test over the tabs, which closes.
    void everySidebarDestination_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");
        QTest::newRow("主页") << "sidebar-entry-/" << "home-screen" << "/";
        QTest::newRow("资料") << "sidebar-entry-/resumes" << "materials-screen" << "/resumes";
        QTest::newRow("模拟面试") << "sidebar-entry-/mock-interview" << "mock-workbench-screen" << "/mock-interview";
        QTest::newRow("笔试辅助") << "sidebar-entry-writtenTest" << "pc-relay-screen" << "/copilot/pc-relay";
        QTest::newRow("设置") << "sidebar-entry-/settings" << "settings-screen" << "/settings";
    }
    void everySidebarDestination()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QString, path);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QQuickItem *button = nullptr;
        WALK_TRY_VERIFY((button = findShownItem(w.walk.view.contentItem(), entry)) != nullptr);
        w.walk.click(button);
        WALK_TRY_COMPARE(pathOf(w.walk.location()), path);
        QPointer<QQuickItem> shown = shownScreen(w, screen);
        QVERIFY2(shown, qPrintable(screen + QStringLiteral(" never showed")));
        QVERIFY(drawnFrame(w.walk.view));

        // A page over the tabs closes; from a tab, Home is a click away.
        if (w.walk.root->router()->canPop()) {
            w.walk.root->router()->pop();
        } else {
            w.walk.click(w.walk.waitFor("sidebar-entry-/"));
        }
        WALK_TRY_COMPARE(w.walk.location(), QStringLiteral("/"));
        if (screen != QLatin1String("home-screen")) {
            WALK_TRY_VERIFY(shown.isNull());
        }
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        QVERIFY(drawnFrame(w.walk.view));
    }

    // The materials page's buttons that open a page or a dialog (its file pickers are above): each
    // opens what it names, which draws and closes again.
    void everyMaterialsButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("a resume") << "materials-resume-open-" << "expanded-resume-detail-dialog";
        QTest::newRow("new job analysis") << "materials-jd-create" << "jd-analysis-screen";
        QTest::newRow("the whole knowledge base") << "materials-knowledge-base-see-all" << "knowledge-base-screen";
        QTest::newRow("add knowledge") << "materials-knowledge-base-manual-add" << "knowledge-base-item-dialog-page";
    }
    void everyMaterialsButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        RouteWalk w;
        w.walk.signInBeforeStart();
        QVERIFY(w.walk.start());
        QVERIFY(shownScreen(w, QStringLiteral("home-screen")));
        w.walk.root->router()->go(QStringLiteral("/resumes"));
        QQuickItem *materials = shownScreen(w, QStringLiteral("materials-screen"));
        QVERIFY(materials);
        QQuickItem *target = nullptr;
        WALK_TRY_VERIFY((target = findShownItemStartingWith(materials, button)) != nullptr);
        w.walk.click(target);
        QPointer<QQuickItem> shown = shownScreen(w, opens);
        QVERIFY2(shown, qPrintable(opens + QStringLiteral(" never showed")));
        QVERIFY(drawnFrame(w.walk.view));

        if (w.walk.root->router()->canPop()) {
            w.walk.root->router()->pop();
        } else {
            w.walk.root->router()->go(QStringLiteral("/resumes"));
        }
        WALK_TRY_VERIFY(shown.isNull());
        QVERIFY(shownScreen(w, QStringLiteral("materials-screen")));
        QCOMPARE(w.walk.location(), QStringLiteral("/resumes"));
        QVERIFY(drawnFrame(w.walk.view));
    }

private:
    std::unique_ptr<AppWarnings> m_warnings;
};

VQ_TEST_MAIN(TestEveryRoute)
#include "tst_every_route.moc"
