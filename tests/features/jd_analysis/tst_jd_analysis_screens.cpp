// The job-description analysis screens on screen over the fake cloud, built by their routes: the
// route arguments, the create form (cost line, the button while creating, screenshot picks and
// chips), the report by status and its schema-2 content, the compact detail page's
// use-for-interview, the picker route's result, the hand-over to Home, the job list's count and the
// three layouts by width. Any QML warning fails the test.

#include "api_test_rig.h"
#include "copilot_gate.h"
#include "counting_user_repository.h"
#include "fake_cloud_jd_analysis.h"
#include "recording_notifications.h"
#include "knowledge_base_window.h"
#include "suite_main.h"

#include "jd_analysis/api/jd_analysis_api.h"
#include "jd_analysis/data/jd_analysis_repository.h"
#include "jd_analysis/jd_analysis_routes.h"
#include "jd_analysis/services/jd_image_intake.h"
#include "jd_analysis/view_models/jd_analysis_screen.h"
#include "jd_analysis_qml.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"

#include "navigation/route_extras.h"
#include "qml/theme/app_theme.h"
#include "services/service_registry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

// Hands out what the test put in `bytes` (normalised as the platform picker does), or holds the
// pick until released; counts the picks.
class ScriptedImagePicker final : public JdImagePicker
{
public:
    QCoro::Task<std::optional<JdPickedImage>> pickFromFiles() override
    {
        ++picks;
        if (hold) {
            gate.close();
            co_await gate.pass();
        }
        if (bytes.isEmpty()) {
            co_return std::nullopt;
        }
        co_return co_await normalizeJdImage(bytes, name);
    }
    QCoro::Task<std::optional<JdPickedImage>> pickFromGallery() override { co_return co_await pickFromFiles(); }
    void release() { gate.open(); }

    int picks = 0;
    bool hold = false;
    QByteArray bytes;
    QString name;
    Gate gate;
};

class RecordingStarter final : public JdAnalysisInterviewStarter
{
public:
    void startInterview(Navigator &, QQuickItem *context, const InterviewJdAttachment &attachment) override
    {
        attachments.append(attachment);
        hadContext = context != nullptr;
    }
    QList<InterviewJdAttachment> attachments;
    bool hadContext = false;
};

QByteArray imageBytes(const char *format)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QJsonObject topicJson(const QString &title, const QStringList &questions, const QStringList &quotes = {})
{
    QJsonArray questionArray;
    for (const QString &text : questions) {
        questionArray.append(QJsonObject{{"text", text}, {"type", "专业知识"}});
    }
    QJsonArray evidence;
    for (const QString &quote : quotes) {
        evidence.append(QJsonObject{{"quote", quote}});
    }
    return {{"title", title}, {"why", "JD 多处提到"}, {"questions", questionArray}, {"prepare_points", QJsonArray{"准备一个案例"}}, {"evidence", evidence}};
}

QJsonObject reportWithTopics(const QJsonArray &topics, const QString &transcript = QStringLiteral("岗位职责：负责推荐系统。"))
{
    return {{"schema_version", 2},
            {"jd_transcript", transcript},
            {"conclusion", "这是一个偏重推荐算法工程的岗位。"},
            {"role_name", "推荐算法工程师"},
            {"requirements", QJsonArray{QJsonObject{{"level", "必需"}, {"text", "三年经验"}}}},
            {"topics", topics},
            {"knowledge_checklist", QJsonArray{"召回与排序"}},
            {"ask_employer", QJsonArray{"团队规模多大？"}}};
}

struct Screen {
    explicit Screen(QSize size = QSize(390, 844))
    {
        api.signIn();
        cloud = &api.cloud.area<FakeJdAnalysisCloud>();
        registry.addBorrowed<JdAnalysisRepository>(repository);
        registry.addBorrowed<UserRepository>(users);
        registry.addBorrowed<PointsChangedSignal>(pointsChanged);
        registry.addBorrowed<Clock>(api.clock);
        registry.addBorrowed<NotificationManager>(notifications);
        registry.addBorrowed<JdAnalysisInterviewStarter>(starter);
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        AppTheme::of(*view.engine())->setReducedMotion(true);
        resize(size);
        view.show();
    }
    ~Screen() { navigator.clear(); }

    void resize(QSize size)
    {
        view.resize(size);
        view.contentItem()->setSize(QSizeF(size));
        for (QQuickItem *child : view.contentItem()->childItems()) {
            child->setSize(QSizeF(size));
        }
    }

    [[nodiscard]] const RouteDefinition &route(const QString &path)
    {
        for (const RouteDefinition &definition : routes) {
            if (definition.path == path) {
                return definition;
            }
        }
        qFatal("no route %s", qPrintable(path));
    }
    // Builds the page of `location` as the router would and shows it (`lastPage`).
    JdAnalysisScreenState *open(const QString &location, const QVariant &extra = {})
    {
        std::unique_ptr<RoutePage> page = build(location, extra);
        auto *screenState = page->properties().value(QStringLiteral("screenState")).value<JdAnalysisScreenState *>();
        lastPage = navigator.pushPage(std::move(page), false);
        return screenState;
    }
    std::unique_ptr<RoutePage> build(const QString &location, const QVariant &extra = {})
    {
        const RouteState state{RouteLocation::parse(location), extra};
        return route(state.path()).build(navigator, state);
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // Scrolls the nearest scrolling area so that `item` is well inside the window.
    static void reveal(QQuickItem *item)
    {
        for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
            if (area->inherits("QQuickFlickable")) {
                auto *content = area->property("contentItem").value<QQuickItem *>();
                const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
                const qreal room = area->property("contentHeight").toReal() - area->height();
                area->setProperty("contentY", std::clamp(y - 80, 0.0, std::max(0.0, room)));
                return;
            }
        }
    }
    void tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        QVERIFY2(item, qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (centre.y() < 0 || centre.y() > view.height()) {
            reveal(item);
        }
        tapItem(view, item);
    }
    // Texts of every shown Text item under `name`, in tree order.
    [[nodiscard]] QStringList textsUnder(const QString &name) const
    {
        QStringList texts;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible()) {
                return;
            }
            if (item->inherits("QQuickText")) {
                texts.append(item->property("text").toString());
            }
            for (QQuickItem *child : item->childItems()) {
                walk(child);
            }
        };
        if (QQuickItem *root = shown(name)) {
            walk(root);
        }
        return texts;
    }
    void pass(std::chrono::milliseconds step)
    {
        api.clock.advance(step);
        QCoreApplication::processEvents();
    }

    ApiRig api;
    FakeJdAnalysisCloud *cloud = nullptr;
    JdAnalysisApiImpl jd{*api.client};
    JdAnalysisRepositoryImpl repository{jd};
    CountingUserRepository users{120};
    PointsChangedSignal pointsChanged;
    RecordingNotifications notifications;
    RecordingStarter starter;
    ServiceRegistry registry;
    RouteContext context{registry};
    RouteDefinitions routes = jdAnalysisRoutes(context);
    QQuickView view;
    ShowingNavigator navigator{view};
    QPointer<RoutePage> lastPage;
};

bool loaded(JdAnalysisViewModel *vm)
{
    return QTest::qWaitFor([vm] { return !vm->isLoadingConfig() && !vm->isLoadingAttempts() && !vm->isLoadingAttempt(); }, 5000);
}

} // namespace

class TestJdAnalysisScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // The page from `view` (its aliases) or the argument, the analysis from `attempt_id`, the back
    // and close actions from the argument.
    void routeArguments_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("opensAttempt");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("close");
        const int dashboard = JdAnalysisScreenState::Dashboard;
        const int create = JdAnalysisScreenState::Create;
        const int detail = JdAnalysisScreenState::Detail;
        const QVariant none;
        QTest::newRow("bare") << "" << none << dashboard << false << false << false;
        QTest::newRow("report is the detail") << "?view=report&attempt_id=ID" << none << detail << true << true << false;
        QTest::newRow("new is the create form") << "?view=new" << none << create << false << true << false;
        QTest::newRow("Create is the dashboard") << "?view=Create" << none << dashboard << false << false << false;
        QTest::newRow("list is the dashboard") << "?view=list" << none << dashboard << false << false << false;
        QTest::newRow("an attempt_id of abc opens nothing") << "?view=detail&attempt_id=abc" << none << detail << false << true << false;
        QTest::newRow("view wins over the argument")
            << "?view=create" << QVariant::fromValue(JdAnalysisRouteExtra{false, JdAnalysisCompactMode::detail, false}) << create << false
            << true << false;
        QTest::newRow("the argument's page") << "" << QVariant::fromValue(JdAnalysisRouteExtra{false, JdAnalysisCompactMode::create, false})
                                             << create << false << true << false;
        QTest::newRow("the dashboard's back") << "" << QVariant::fromValue(JdAnalysisRouteExtra{false, JdAnalysisCompactMode::dashboard, true})
                                              << dashboard << false << true << false;
        QTest::newRow("picking") << "" << QVariant(QVariantMap{{"pickForCurrentInterviewSettings", true}}) << dashboard << false << true
                                 << true;
        QTest::newRow("the text true does not pick")
            << "" << QVariant(QVariantMap{{"pickForCurrentInterviewSettings", "true"}}) << dashboard << false << false << false;
    }
    void routeArguments()
    {
        QFETCH(QString, query);
        QFETCH(QVariant, extra);
        QFETCH(int, mode);
        QFETCH(bool, opensAttempt);
        QFETCH(bool, back);
        QFETCH(bool, close);
        Screen s;
        const qint64 id = s.cloud->addJobAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1}), QStringLiteral("岗位 A"));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis") + QString(query).replace(QStringLiteral("ID"), QString::number(id)), extra);
        QVERIFY(state);
        QVERIFY(loaded(state->viewModel()));
        QCOMPARE(int(state->compactMode()), mode);
        QCOMPARE(state->viewModel()->selectedAttempt().has_value(), opensAttempt);
        QCOMPARE(state->hasCompactBack(), back);
        QCOMPARE(state->hasClose(), close);
        QCOMPARE(s.shown(QStringLiteral("app-bar-back")) != nullptr, back);
    }

    // Opening actions keep picking; back pops, or goes to the dashboard when nothing is below.
    void routeActions()
    {
        Screen s;
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis"), QVariant(QVariantMap{{"pickForCurrentInterviewSettings", true}}));
        state->create();
        state->openDetail(42);
        QCOMPARE(s.navigator.pushedFor.size(), 2);
        QCOMPARE(s.navigator.pushedFor.at(0).first, QStringLiteral("/jd-analysis?view=create"));
        QCOMPARE(s.navigator.pushedFor.at(0).second.value<JdAnalysisRouteExtra>(), (JdAnalysisRouteExtra{true, JdAnalysisCompactMode::create, false}));
        QCOMPARE(s.navigator.pushedFor.at(1).first, QStringLiteral("/jd-analysis?view=detail&attempt_id=42"));
        QCOMPARE(s.navigator.pushedFor.at(1).second.value<JdAnalysisRouteExtra>(), (JdAnalysisRouteExtra{true, JdAnalysisCompactMode::detail, false}));
        QVERIFY(s.navigator.wentTo.isEmpty());

        // Close pops without a result.
        QSignalSpy finished(s.lastPage.data(), &RoutePage::finished);
        state->close();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.at(0).at(0).isValid());

        // Nothing to pop: back goes to the dashboard.
        std::unique_ptr<RoutePage> unshown = s.build(QStringLiteral("/jd-analysis?view=detail"));
        auto *detail = unshown->properties().value(QStringLiteral("screenState")).value<JdAnalysisScreenState *>();
        QVERIFY(loaded(detail->viewModel()));
        detail->back();
        QCOMPARE(s.navigator.wentTo, QStringList{QStringLiteral("/jd-analysis")});
    }

    // Paste, start: the waiting notice, then by the 2 s poll the running one and the schema-2 report
    // with its button; the report replaces the form on the compact create page.
    void createToReport()
    {
        Screen s;
        s.cloud->setCreatedCourse(QStringLiteral("queued"),
                                  {QStringLiteral("queued"), QStringLiteral("queued"), QStringLiteral("running"), QStringLiteral("running"),
                                   QStringLiteral("succeeded")},
                                  FakeJdAnalysisCloud::schema2Report(QStringLiteral("后端工程师"), FakeJdAnalysisCloud::topicsWithCounts({2, 1})));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        QVERIFY(loaded(state->viewModel()));
        QCOMPARE(s.text(QStringLiteral("jd-analysis-submit")), QStringLiteral("开始分析"));
        QVERIFY(s.shown(QStringLiteral("jd-analysis-draft")));
        QTest::mouseClick(&s.view, Qt::LeftButton, {}, s.shown(QStringLiteral("jd-analysis-draft"))->mapToScene(QPointF(20, 10)).toPoint());
        for (const char key : QByteArray("backend jd")) {
            QTest::keyClick(&s.view, key);
        }
        QCOMPARE(state->viewModel()->draftText(), QStringLiteral("backend jd"));
        s.tap(QStringLiteral("jd-analysis-submit"));

        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-report-progress")));
        QCOMPARE(s.text(QStringLiteral("jd-analysis-report-title")), QStringLiteral("报告生成中"));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-draft")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-use-for-interview")));
        // The notices follow the 2 s poll, without a tap, until the report shows.
        QStringList badges;
        QStringList messages;
        const auto note = [&s, &badges, &messages] {
            QQuickItem *badge = s.shown(QStringLiteral("jd-analysis-status-badge"));
            if (badge && !badges.contains(badge->property("label").toString())) {
                badges.append(badge->property("label").toString());
                messages.append(s.text(QStringLiteral("jd-analysis-report-message")));
            }
        };
        note();
        for (int polls = 0; polls < 5 && !s.shown(QStringLiteral("jd-analysis-v2-summary")); ++polls) {
            QTRY_VERIFY(s.api.clock.activeTimerCount() == 1 || s.shown(QStringLiteral("jd-analysis-v2-summary")));
            note();
            // The poll's answer is in once the next poll is scheduled (checked at the loop's top).
            s.pass(2000ms);
        }
        QCOMPARE(badges, (QStringList{"排队中", "分析中"}));
        QCOMPARE(messages, (QStringList{"任务已提交，正在等待处理。", "正在识别岗位信息并生成报告，完成后会自动显示。"}));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-summary")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-report-progress")));
        QVERIFY(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-app-bar-use-for-interview")));
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview"))->property("label").toString(), QStringLiteral("带这份 JD 去面试"));

        // Without a route action, the job description goes to Home with the report's title.
        s.tap(QStringLiteral("jd-analysis-v2-use-for-interview"));
        QCOMPARE(s.starter.attachments.size(), 1);
        QCOMPARE(s.starter.attachments.at(0).title, QStringLiteral("后端工程师"));
        QCOMPARE(s.starter.attachments.at(0).attemptId, state->viewModel()->selectedAttempt()->attemptId);
        QVERIFY(s.starter.hadContext);
    }

    // Price and balance under the form.
    void costLine_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warns");
        QTest::newRow("short") << 20 << qint64(5) << "本次消耗 20 砺点 · 余额 5，余额不足" << true;
        QTest::newRow("enough") << 20 << qint64(50) << "本次消耗 20 砺点 · 余额 50" << false;
        QTest::newRow("free tier") << 0 << qint64(5) << "免费档 · 余额 5 砺点" << false;
    }
    void costLine()
    {
        QFETCH(int, points);
        QFETCH(qint64, balance);
        QFETCH(QString, text);
        QFETCH(bool, warns);
        Screen s;
        s.users.balance = balance;
        s.cloud->setConfig({{"tiers", QJsonArray{QJsonObject{{"id", "general"}, {"label", "普通"}, {"points", points}, {"free_quota", false}}}},
                            {"max_images", 3},
                            {"max_image_bytes", 1000000},
                            {"free_quota_used", false}});
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        QVERIFY(loaded(state->viewModel()));
        QTRY_COMPARE(s.text(QStringLiteral("jd-analysis-cost")), text);
        const QColor colour = s.shown(QStringLiteral("jd-analysis-cost"))->property("color").value<QColor>();
        QCOMPARE(colour == QColor(QStringLiteral("#A0470A")), warns);
        // One tier in a narrow form: one tile beside an empty cell of the same width.
        QQuickItem *tile = s.shown(QStringLiteral("jd-analysis-tier-general"));
        QVERIFY(tile);
        QVERIFY(tile->width() < s.shown(QStringLiteral("jd-analysis-submit"))->width() / 2 + 1);
        QVERIFY(s.shown(QStringLiteral("jd-analysis-submit"))->isEnabled());
    }

    // While the creation runs the button shows its spinner and takes no tap: one request.
    void creatingButton()
    {
        Screen s;
        s.api.cloud.script("POST", QStringLiteral("/api/jd-analysis/analyze"), [](Exchange &) {});
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        QVERIFY(loaded(state->viewModel()));
        state->viewModel()->setDraftText(QStringLiteral("岗位职责"));
        s.tap(QStringLiteral("jd-analysis-submit"));
        QTRY_VERIFY(state->viewModel()->isCreating());
        QQuickItem *button = s.shown(QStringLiteral("jd-analysis-submit"));
        QVERIFY(button->property("loading").toBool());
        QCOMPARE(button->property("label").toString(), QStringLiteral("正在创建"));
        QVERIFY(!button->isEnabled());
        tapItem(s.view, button);
        // The tap on the busy button starts nothing: the creation that runs is the only one.
        QVERIFY(state->viewModel()->isCreating());
        QTRY_COMPARE(s.api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")).size(), 1);
    }

    // A WebP becomes a ".png" chip; unreadable bytes give the snack bar; a second tap while picking
    // opens nothing; removing an uploading chip enables the upload control again.
    void screenshots()
    {
        Screen s;
        ScriptedImagePicker picker;
        // The route's picker goes to the platform dialog; this screen picks through the test's own.
        JdAnalysisScreenServices services{s.navigator, &picker, &s.notifications, &s.starter, [] { return true; }};
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(jd_analysis_qml::JdAnalysisScreen)), QStringLiteral("/jd-analysis"));
        auto *own = new JdAnalysisScreenState(std::make_unique<JdAnalysisViewModel>(s.repository, s.users, &s.pointsChanged, s.api.clock),
                                              JdAnalysisCompactMode::create, {}, services);
        page->setInitialProperty(QStringLiteral("screenState"), own);
        s.navigator.pushPage(std::move(page), false);
        QVERIFY(loaded(own->viewModel()));

        s.cloud->setHoldUploads(true);
        picker.bytes = imageBytes("WEBP");
        picker.name = QStringLiteral("招聘截图.webp");
        picker.hold = true;
        s.tap(QStringLiteral("jd-analysis-upload-image"));
        QTRY_COMPARE(picker.picks, 1);
        s.tap(QStringLiteral("jd-analysis-upload-image"));
        QCoreApplication::processEvents();
        QCOMPARE(picker.picks, 1);
        picker.release();
        QTRY_COMPARE(own->viewModel()->images().size(), 1);
        QCOMPARE(own->viewModel()->images().at(0).name, QStringLiteral("招聘截图.png"));
        QTRY_COMPARE(s.text(QStringLiteral("jd-analysis-image-name")), QStringLiteral("招聘截图.png"));
        QTRY_VERIFY(own->viewModel()->hasUploadingImages());
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-upload-image"))->isEnabled());
        s.tap(QStringLiteral("jd-analysis-image-remove"));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-upload-image"))->isEnabled());
        QVERIFY(own->viewModel()->images().isEmpty());

        picker.hold = false;
        picker.bytes = QByteArray("not an image at all");
        picker.name = QStringLiteral("broken.png");
        s.tap(QStringLiteral("jd-analysis-upload-image"));
        QTRY_COMPARE(s.notifications.errorToasts, QStringList{QStringLiteral("无法读取这张图片，请换一张截图重试。")});
        QVERIFY(own->viewModel()->images().isEmpty());
        QVERIFY(!own->picking());
    }

    // An uploaded screenshot's chip shows an image icon; a failed one the error icon.
    void screenshotChipIcons()
    {
        QVERIFY(QFile::exists(QStringLiteral(":/Velmotin/Core/qml/theme/icons/image.svg")));
        Screen s;
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        JdAnalysisViewModel *vm = state->viewModel();
        QVERIFY(loaded(vm));
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p');
        QVERIFY(awaitTask(vm->attachImage(png, QStringLiteral("image/png"), QStringLiteral("岗位.png"))));
        s.cloud->setUploadStatus(500);
        QVERIFY(awaitTask(vm->attachImage(png, QStringLiteral("image/png"), QStringLiteral("失败.png"))));
        QCOMPARE(vm->images().size(), 2);
        QVERIFY(vm->images().at(0).isReady());
        QVERIFY(vm->images().at(1).error);
        const auto iconOf = [&s, vm](int index) -> QString {
            QQuickItem *chip = s.shown(QStringLiteral("jd-analysis-image-") + vm->images().at(index).localId);
            QQuickItem *icon = chip ? shownUnder(chip, QStringLiteral("jd-analysis-image-icon")) : nullptr;
            return icon ? icon->property("name").toString() : QStringLiteral("<no icon>");
        };
        QTRY_COMPARE(iconOf(0), QStringLiteral("image"));
        QTRY_COMPARE(iconOf(1), QStringLiteral("error"));
    }

    // A succeeded attempt whose schema-2 report holds nothing to show is "unavailable", as one
    // without a report: nothing is drawn as a report and nothing is offered for an interview.
    void aReportWithNothingToShow_data()
    {
        QTest::addColumn<QJsonValue>("report");
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("the schema mark alone") << QJsonValue(QJsonObject{{"schema_version", 2}}) << true;
        QTest::newRow("blank texts, empty lists, a transcript")
            << QJsonValue(QJsonObject{{"schema_version", 2}, {"role_name", " `` "}, {"conclusion", "\u3000"}, {"topics", QJsonArray{}},
                                      {"knowledge_checklist", QJsonArray{" "}}, {"jd_transcript", "岗位职责：负责推荐系统。"}})
            << true;
        QTest::newRow("no report") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("a conclusion alone") << QJsonValue(QJsonObject{{"schema_version", 2}, {"conclusion", "偏重工程的岗位。"}}) << false;
        QTest::newRow("a checklist alone") << QJsonValue(QJsonObject{{"schema_version", 2}, {"knowledge_checklist", QJsonArray{"召回与排序"}}}) << false;
    }
    void aReportWithNothingToShow()
    {
        QFETCH(QJsonValue, report);
        QFETCH(bool, unavailable);
        Screen s;
        const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), report, QStringLiteral("推荐"));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-report-unavailable")) || s.shown(QStringLiteral("jd-analysis-v2-summary")));
        QCOMPARE(bool(s.shown(QStringLiteral("jd-analysis-report-unavailable"))), unavailable);
        QCOMPARE(bool(s.shown(QStringLiteral("jd-analysis-v2-summary"))), !unavailable);
        QCOMPARE(bool(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview"))), !unavailable);
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-app-bar-use-for-interview")));
    }

    // /jd-analysis?view=detail&attempt_id=…&topic=2 opens the attempt scrolled once to its third
    // topic.
    void initialTopic()
    {
        Screen s;
        QJsonArray topics;
        for (int i = 0; i < 6; ++i) {
            topics.append(topicJson(QStringLiteral("主题 %1").arg(i + 1), {QStringLiteral("问题 %1").arg(i + 1), QStringLiteral("追问")}));
        }
        const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), reportWithTopics(topics), QStringLiteral("推荐算法"));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1&topic=2").arg(id));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-topic-2")));
        auto *scroll = qobject_cast<QQuickItem *>(s.shown(QStringLiteral("jd-analysis-compact-scroll")));
        QQuickItem *card = s.shown(QStringLiteral("jd-analysis-v2-topic-2"));
        QTRY_VERIFY(scroll->property("contentY").toReal() > 100);
        const QPointF atTop = card->mapToItem(scroll, QPointF(0, 0));
        QVERIFY2(qAbs(atTop.y()) < 1.5, qPrintable(QString::number(atTop.y())));
        // Once: a later poll or redraw does not scroll back.
        scroll->setProperty("contentY", 0.0);
        s.pass(2000ms);
        QCoreApplication::processEvents();
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);

        // A first question taps through to its topic.
        s.tap(QStringLiteral("jd-analysis-v2-first-question-1"));
        QTRY_COMPARE(qRound(s.shown(QStringLiteral("jd-analysis-v2-topic-1"))->mapToItem(scroll, QPointF(0, 0)).y()), 0);
    }

    // The report laid out in parts, as onboarding hosts it: each part under the owner's key, large
    // topics without a heading, the quotes listed openly, no job description and no disclaimer; a
    // first question's link goes to the owner instead of scrolling.
    void partLayoutWithHostHooks()
    {
        Screen s(QSize(1280, 720));
        QJsonArray topics;
        for (int i = 0; i < 3; ++i) {
            topics.append(topicJson(QStringLiteral("主题 %1").arg(i + 1), {QStringLiteral("问题 %1").arg(i + 1)}, {QStringLiteral("「负责推荐系统」")}));
        }
        const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), reportWithTopics(topics), QStringLiteral("推荐算法"));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(state->attempt().value(QStringLiteral("hasReportV2")).toBool());
        const QVariantMap attempt = state->attempt();
        s.navigator.clear();

        QQmlComponent component(s.view.engine());
        component.setData("import QtQuick\nimport Velmotin.JdAnalysis\n"
                          "Flickable { id: page; property var attempt; property var opened: []; contentHeight: view.implicitHeight\n"
                          "  JdAnalysisReportView { id: view; objectName: 'hosted-report'; width: page.width; attempt: page.attempt\n"
                          "    showUseForInterview: false; showDisclaimer: false; hasTopicCallback: true\n"
                          "    partKeys: ({ 'ReportPart(ReportPartKind.summary, 0)': 'part-summary', 'ReportPart(ReportPartKind.topic, 0)': 'part-topic-0',\n"
                          "                 'ReportPart(ReportPartKind.topic, 1)': 'part-topic-1', 'ReportPart(ReportPartKind.topic, 2)': 'part-topic-2',\n"
                          "                 'ReportPart(ReportPartKind.checklist, 0)': 'part-checklist', 'ReportPart(ReportPartKind.askEmployer, 0)': 'part-ask' })\n"
                          "    onTopicRequested: index => page.opened = page.opened.concat([index]) } }",
                          QUrl(QStringLiteral("qrc:/test/Hosted.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("attempt"), attempt}}, s.view.rootContext()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(page);
        page->setParentItem(s.view.contentItem());
        page->setSize(QSizeF(s.view.size()));
        QQuickItem *hosted = shownUnder(page, QStringLiteral("hosted-report"));
        QVERIFY(hosted);
        QVERIFY(shownUnder(shownUnder(hosted, QStringLiteral("part-summary")), QStringLiteral("jd-analysis-v2-summary")));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(shownUnder(shownUnder(hosted, QStringLiteral("part-topic-%1").arg(i)), QStringLiteral("jd-analysis-v2-topic-%1").arg(i)));
        }
        QVERIFY(shownUnder(shownUnder(hosted, QStringLiteral("part-checklist")), QStringLiteral("jd-analysis-v2-checklist")));
        QVERIFY(shownUnder(shownUnder(hosted, QStringLiteral("part-ask")), QStringLiteral("jd-analysis-v2-ask-employer")));
        // Each topic 56 below the one before it, once laid out.
        QQuickItem *topic0 = shownUnder(hosted, QStringLiteral("part-topic-0"));
        QQuickItem *topic1 = shownUnder(hosted, QStringLiteral("part-topic-1"));
        QTRY_VERIFY(topic0->height() > 0 && topic1->y() > 0);
        QCOMPARE(topic1->y() - (topic0->y() + topic0->height()), 56.0);
        QVERIFY(!shownUnder(hosted, QStringLiteral("jd-analysis-v2-original-jd")));
        QVERIFY(!shownUnder(hosted, QStringLiteral("jd-analysis-v2-disclaimer")));
        QVERIFY(!shownUnder(hosted, QStringLiteral("jd-analysis-v2-use-for-interview")));
        QVERIFY(!shownUnder(hosted, QStringLiteral("jd-analysis-v2-topic-0-evidence")));
        QCOMPARE(shownUnder(hosted, QStringLiteral("jd-analysis-v2-evidence-quote"))->property("text").toString(), QStringLiteral("“负责推荐系统”"));
        std::function<bool(QQuickItem *)> hasText = [&](QQuickItem *item) {
            if (item->isVisible() && item->property("text").toString() == QStringLiteral("面试重点")) {
                return true;
            }
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return child->isVisible() && hasText(child); });
        };
        QVERIFY(!hasText(hosted));

        QQuickItem *first = shownUnder(hosted, QStringLiteral("jd-analysis-v2-first-question-1"));
        QVERIFY(first);
        tapItem(s.view, first);
        QTRY_COMPARE(page->property("opened").toList().size(), 1);
        QCOMPARE(page->property("opened").toList().first().toInt(), 1);
        QCOMPARE(page->property("contentY").toReal(), 0.0);
    }

    // The compact detail page's use-for-interview: schema 1 in the top bar only, schema 2 in the
    // report only; no attempt: a spinner, then "报告暂不可用".
    void compactDetail()
    {
        {
            Screen s;
            const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::schema1Report(QStringLiteral("旧版岗位")));
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
            QVERIFY(loaded(state->viewModel()));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v1-header")));
            QVERIFY(s.shown(QStringLiteral("jd-analysis-app-bar-use-for-interview")));
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-v1-use-for-interview")));
            QCOMPARE(s.text(QStringLiteral("jd-analysis-app-bar-use-for-interview")), QStringLiteral("用于面试"));
            s.tap(QStringLiteral("jd-analysis-app-bar-use-for-interview"));
            QCOMPARE(s.starter.attachments, (QList<InterviewJdAttachment>{{id, QStringLiteral("旧版岗位")}}));
        }
        {
            Screen s;
            const qint64 id = s.cloud->addJobAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1}), QStringLiteral("新版"));
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
            QVERIFY(loaded(state->viewModel()));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview")));
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-app-bar-use-for-interview")));
        }
        {
            Screen s;
            s.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/config"), [](Exchange &) {});
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail"));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-detail-loading")));
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-detail-unavailable")));
            Q_UNUSED(state);
        }
        {
            Screen s;
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail"));
            QVERIFY(loaded(state->viewModel()));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-detail-unavailable")));
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-detail-loading")));
        }
    }

    // The report by status and the schema-2 content's rules.
    void reports()
    {
        Screen s(QSize(1280, 720));
        const qint64 failed = s.cloud->addAttempt(QStringLiteral("failed"));
        QJsonArray topics{topicJson(QStringLiteral("主题 1"), {}, {QStringLiteral("「负责推荐系统」")}), topicJson(QStringLiteral("主题 2"), {}),
                          topicJson(QStringLiteral("主题 3"), {}), topicJson(QStringLiteral("主题 4"), {QStringLiteral("晚到的问题")})};
        const qint64 noFirst = s.cloud->addAttempt(QStringLiteral("succeeded"), reportWithTopics(topics), QStringLiteral("推荐"));
        s.cloud->attempt(noFirst).rawJdText = QStringLiteral("   ");
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis"));
        QVERIFY(loaded(state->viewModel()));

        s.tap(QStringLiteral("jd-analysis-attempt-%1").arg(failed));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-report-failed")));
        QCOMPARE(s.textsUnder(QStringLiteral("jd-analysis-report-failed")), (QStringList{"失败", "失败"}));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-report-message")));

        s.tap(QStringLiteral("jd-analysis-attempt-%1").arg(noFirst));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-summary")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-first-questions-title")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-first-question-0")));
        // The expanded view offers the button for every succeeded report.
        QVERIFY(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview")));
        // The quote without its corner brackets, in curly quotes.
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-evidence-quote")));
        s.tap(QStringLiteral("jd-analysis-v2-topic-0-evidence"));
        QTRY_COMPARE(s.text(QStringLiteral("jd-analysis-v2-evidence-quote")), QStringLiteral("“负责推荐系统”"));
        // Raw text of spaces: the transcript, tagged as read from screenshots.
        QVERIFY(s.shown(QStringLiteral("jd-analysis-v2-source-tag")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-original-jd-text")));
        s.tap(QStringLiteral("jd-analysis-v2-original-jd-toggle"));
        QTRY_COMPARE(s.text(QStringLiteral("jd-analysis-v2-original-jd-text")), QStringLiteral("岗位职责：负责推荐系统。"));
        QCOMPARE(s.text(QStringLiteral("jd-analysis-v2-checklist-number")), QStringLiteral("01"));
        QVERIFY(s.shown(QStringLiteral("jd-analysis-v2-disclaimer")));

        // Back to the form in place.
        s.tap(QStringLiteral("jd-analysis-add"));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-create-card")));
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-add")));
    }

    // The report header by status: the title, the badge and the message (the service's words for a
    // failed or cancelled attempt).
    void reportHeaders_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("schema1");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("message");
        QTest::newRow("succeeded, schema 1") << "succeeded" << true << "旧版岗位" << "已完成" << "旧版报告";
        QTest::newRow("succeeded, no report") << "succeeded" << false << "报告暂不可用" << "已完成" << "该分析已完成，但后端未返回可展示的报告内容。";
        QTest::newRow("abandoned") << "abandoned" << false << "已取消" << "已取消" << "分析失败";
        QTest::newRow("failed") << "failed" << false << "失败" << "失败" << "分析失败";
    }
    void reportHeaders()
    {
        QFETCH(QString, status);
        QFETCH(bool, schema1);
        QFETCH(QString, message);
        Screen s;
        const qint64 id = s.cloud->addAttempt(status, schema1 ? QJsonValue(FakeJdAnalysisCloud::schema1Report(QStringLiteral("旧版岗位")))
                                                              : QJsonValue(QJsonValue::Undefined));
        if (status != QLatin1String("succeeded")) {
            s.cloud->attempt(id).errorCode = QStringLiteral("user_cancelled");
        }
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-status-badge")));
        QTEST(s.text(QStringLiteral("jd-analysis-report-title")), "title");
        QTEST(s.shown(QStringLiteral("jd-analysis-status-badge"))->property("label").toString(), "badge");
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-report-message")) ? s.text(QStringLiteral("jd-analysis-report-message")) : QString(), message);
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-progress")));
    }

    void theJobsListBeforeItHasJobs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("list");
        QTest::newRow("compact dashboard") << 390 << QStringLiteral("jd-analysis-dashboard");
        QTest::newRow("expanded rail") << 1280 << QStringLiteral("jd-analysis-jobs-rail");
    }
    // "正在加载" while the first list loads, "还没有岗位分析" once it came back empty.
    void theJobsListBeforeItHasJobs()
    {
        QFETCH(int, width);
        QFETCH(QString, list);
        const QString attempts = QStringLiteral("/api/jd-analysis/attempts");
        Screen s(QSize(width, 800));
        s.api.cloud.script("GET", attempts, reply::hang());
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis"));
        QTRY_COMPARE(s.api.cloud.requestsTo("GET", attempts).size(), 1);
        QTRY_VERIFY(s.textsUnder(list).contains(QStringLiteral("正在加载")));
        QVERIFY(!s.textsUnder(list).contains(QStringLiteral("还没有岗位分析")));
        QTRY_COMPARE(s.api.cloud.unanswered().size(), 1);
        s.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{"attempts", QJsonArray()}, {"total_pages", 1}});
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.textsUnder(list).contains(QStringLiteral("还没有岗位分析")));
        QVERIFY(!s.textsUnder(list).contains(QStringLiteral("正在加载")));
        if (width < 700) {
            QVERIFY(s.textsUnder(list).contains(QStringLiteral("贴上岗位 JD，分析这场面试会考什么、该准备什么")));
        }
    }

    // The refresh beside "全部岗位" is disabled while the list loads.
    void refreshWhileTheListLoads()
    {
        Screen s;
        s.cloud->addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("岗位 A"));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis"));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-refresh")));
        QVERIFY(s.shown(QStringLiteral("jd-analysis-refresh"))->isEnabled());
        s.api.cloud.script("GET", QStringLiteral("/api/jd-analysis/attempts"), reply::hang());
        s.tap(QStringLiteral("jd-analysis-refresh"));
        QTRY_COMPARE(s.api.cloud.unanswered().size(), 1);
        QTRY_VERIFY(!s.shown(QStringLiteral("jd-analysis-refresh"))->isEnabled());
        s.tap(QStringLiteral("jd-analysis-refresh"));
        QCoreApplication::processEvents();
        QCOMPARE(s.api.cloud.requestsTo("GET", QStringLiteral("/api/jd-analysis/attempts")).size(), 2);
        s.api.cloud.unanswered().constFirst()->respondOk(QJsonObject{{"attempts", QJsonArray()}, {"total_pages", 1}});
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-refresh"))->isEnabled());
        QTRY_VERIFY(!s.shown(QStringLiteral("jd-analysis-attempt-1")));
    }

    // A question's type as a tag (the known ones by name, another as sent, none without a type);
    // a report without topics says the job description says too little.
    void topicsOfAReport()
    {
        {
            Screen s(QSize(1280, 720));
            QJsonArray questions;
            for (const char *type : {"专业知识", "情景应对", "经历深挖", "行为面", ""}) {
                questions.append(QJsonObject{{"text", QStringLiteral("问题 %1").arg(questions.size() + 1)}, {"type", QString::fromUtf8(type)}});
            }
            QJsonObject topic = topicJson(QStringLiteral("主题 1"), {});
            topic.insert(QStringLiteral("questions"), questions);
            const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), reportWithTopics({topic}), QStringLiteral("推荐"));
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
            QVERIFY(loaded(state->viewModel()));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-topic-0")));
            QStringList tags;
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                if (!item->isVisible()) {
                    return;
                }
                if (item->objectName() == QLatin1String("jd-analysis-v2-question-type")) {
                    // Knowledge and scenario are tinted; experience and any other type are framed.
                    const bool framed = item->property("border").value<QObject *>()->property("width").toReal() > 0;
                    tags.append(item->property("label").toString() + (framed ? QStringLiteral(" (framed)") : QString()));
                }
                for (QQuickItem *child : item->childItems()) {
                    collect(child);
                }
            };
            collect(s.shown(QStringLiteral("jd-analysis-v2-topic-0")));
            QCOMPARE(tags, (QStringList{"专业知识", "情景应对", "经历深挖 (framed)", "行为面 (framed)"}));
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-no-topics")));
        }
        {
            Screen s(QSize(1280, 720));
            const qint64 id = s.cloud->addAttempt(QStringLiteral("succeeded"), reportWithTopics({}), QStringLiteral("推荐"));
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=detail&attempt_id=%1").arg(id));
            QVERIFY(loaded(state->viewModel()));
            QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-summary")));
            QCOMPARE(s.textsUnder(QStringLiteral("jd-analysis-v2-no-topics")),
                     QStringList{"这份 JD 信息太少，暂时看不出面试重点。补充完整的职责和任职要求后再分析一次。"});
            QVERIFY(!s.shown(QStringLiteral("jd-analysis-v2-topic-0")));
        }
    }

    // The create form: a tap on a tier tile chooses it (the check moves and the cost follows); an
    // empty request shows the error line and sends nothing.
    void createFormTilesAndError()
    {
        Screen s;
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        QVERIFY(loaded(state->viewModel()));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-tier-best")));
        QCOMPARE(state->viewModel()->selectedTierId(), std::optional<QString>(QStringLiteral("free")));
        QVERIFY(s.shown(QStringLiteral("jd-analysis-tier-free"))->property("checked").toBool());
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-tier-best"))->property("checked").toBool());
        QCOMPARE(s.text(QStringLiteral("jd-analysis-cost")), QStringLiteral("免费档 · 余额 120 砺点"));
        s.tap(QStringLiteral("jd-analysis-tier-best"));
        QTRY_COMPARE(state->viewModel()->selectedTierId(), std::optional<QString>(QStringLiteral("best")));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-tier-best"))->property("checked").toBool());
        QVERIFY(!s.shown(QStringLiteral("jd-analysis-tier-free"))->property("checked").toBool());
        QCOMPARE(s.text(QStringLiteral("jd-analysis-cost")), QStringLiteral("本次消耗 60 砺点 · 余额 120"));

        QVERIFY(!s.shown(QStringLiteral("jd-analysis-error")));
        s.tap(QStringLiteral("jd-analysis-submit"));
        QTRY_COMPARE(s.text(QStringLiteral("jd-analysis-error")), QStringLiteral("Please enter a JD or upload an image."));
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-error"))->property("color").value<QColor>(), QColor(QStringLiteral("#DC2626")));
        QVERIFY(s.api.cloud.requestsTo("POST", QStringLiteral("/api/jd-analysis/analyze")).isEmpty());
    }

    // The picker route: only with its argument; closes with {attempt id, display title}.
    void pickerRoute()
    {
        Screen s;
        const RouteDefinition &picker = s.route(QStringLiteral("/copilot/interview/jd-picker"));
        QCOMPARE(picker.redirect(RouteState{RouteLocation::parse(QStringLiteral("/copilot/interview/jd-picker")), {}}), std::optional<QString>(QStringLiteral("/")));
        QCOMPARE(picker.redirect(RouteState{RouteLocation::parse(QStringLiteral("/copilot/interview/jd-picker")),
                                            QVariant::fromValue(InterviewJdPickerRouteExtra{})}),
                 std::nullopt);

        s.cloud->setCreatedCourse(QStringLiteral("succeeded"), {QStringLiteral("succeeded")},
                                  FakeJdAnalysisCloud::schema2Report(QStringLiteral("数据工程师"), FakeJdAnalysisCloud::topicsWithCounts({1})));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/copilot/interview/jd-picker"), QVariant::fromValue(InterviewJdPickerRouteExtra{}));
        QVERIFY(loaded(state->viewModel()));
        QCOMPARE(state->compactMode(), JdAnalysisCompactMode::create);
        QCOMPARE(s.text(QStringLiteral("jd-analysis-page-title")), QStringLiteral("<jd-analysis-page-title not shown>"));
        state->viewModel()->setDraftText(QStringLiteral("数据工程师 JD"));
        s.tap(QStringLiteral("jd-analysis-submit"));
        QTRY_VERIFY(s.shown(QStringLiteral("jd-analysis-v2-use-for-interview")));
        QSignalSpy finished(s.lastPage.data(), &RoutePage::finished);
        const qint64 id = state->viewModel()->selectedAttempt()->attemptId;
        s.tap(QStringLiteral("jd-analysis-v2-use-for-interview"));
        QCOMPARE(finished.size(), 1);
        const QVariant result = finished.at(0).at(0);
        QCOMPARE(result.value<InterviewJdAttachment>(), (InterviewJdAttachment{id, QStringLiteral("数据工程师")}));
        QVERIFY(s.starter.attachments.isEmpty());
    }

    // "共 N 个" beside "全部岗位" only while the list has one page.
    void listCount()
    {
        for (const int count : {2, 11}) {
            Screen s;
            for (int i = 0; i < count; ++i) {
                s.cloud->addJobAttempt(QStringLiteral("succeeded"), {}, QStringLiteral("岗位 %1").arg(i));
            }
            JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis"));
            QVERIFY(loaded(state->viewModel()));
            QTRY_COMPARE(state->viewModel()->attempts().size(), std::min(count, 10));
            if (count == 2) {
                QCOMPARE(s.text(QStringLiteral("jd-analysis-count")), QStringLiteral("共 2 个"));
            } else {
                QVERIFY(!s.shown(QStringLiteral("jd-analysis-count")));
            }
        }
    }

    // The materials list pieces: a blank title, a row without a creation date, the status cues, and
    // a section message's button only with both a label and an action.
    void materialsPieces_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("spinner");
        QTest::addColumn<bool>("warning");
        QTest::newRow("blank title, succeeded") << "   " << int(JdAnalysisAttemptStatus::succeeded) << "未命名岗位" << "分析好了" << false << false;
        QTest::newRow("running") << " 数据工程师 " << int(JdAnalysisAttemptStatus::running) << "数据工程师" << "正在分析" << true << false;
        QTest::newRow("queued") << "A" << int(JdAnalysisAttemptStatus::queued) << "A" << "等待分析" << true << false;
        QTest::newRow("failed") << "A" << int(JdAnalysisAttemptStatus::failed) << "A" << "分析没成功" << false << true;
        QTest::newRow("abandoned") << "A" << int(JdAnalysisAttemptStatus::abandoned) << "A" << "已取消" << false << false;
    }
    void materialsPieces()
    {
        QFETCH(QString, title);
        QFETCH(int, status);
        QFETCH(QString, shownTitle);
        QFETCH(QString, statusLine);
        QFETCH(bool, spinner);
        QFETCH(bool, warning);
        Screen s;
        QQmlComponent component(s.view.engine());
        component.setData("import QtQuick\nimport Velmotin.JdAnalysis\n"
                          "Column { width: 360; property var summary\n"
                          "  MaterialsJdAttemptRow { width: 360; summary: parent.summary }\n"
                          "  MaterialsSectionMessage { objectName: \"without\"; width: 360; text: \"岗位加载失败\"; actionLabel: \"重试\" }\n"
                          "  MaterialsSectionMessage { objectName: \"with\"; width: 360; text: \"岗位加载失败\"; actionLabel: \"重试\"; hasAction: true } }",
                          QUrl(QStringLiteral("qrc:/test/Pieces.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("summary"), QVariantMap{{"attemptId", 9}, {"status", status}, {"title", title}, {"createdAt", 0}}}}));
        auto *pieces = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(pieces, qPrintable(component.errorString()));
        pieces->setParentItem(s.view.contentItem());
        QQuickItem *row = shownUnder(pieces, QStringLiteral("materials-jd-9"));
        QVERIFY(row);
        QCOMPARE(shownUnder(row, QStringLiteral("materials-jd-title"))->property("text").toString(), shownTitle);
        QCOMPARE(shownUnder(row, QStringLiteral("materials-jd-status"))->property("text").toString(), statusLine);
        QCOMPARE(shownUnder(row, QStringLiteral("materials-jd-spinner")) != nullptr, spinner);
        QCOMPARE(shownUnder(row, QStringLiteral("materials-jd-warning")) != nullptr, warning);
        QVERIFY(!shownUnder(shownUnder(pieces, QStringLiteral("without")), QStringLiteral("materials-section-message-action")));
        QVERIFY(shownUnder(shownUnder(pieces, QStringLiteral("with")), QStringLiteral("materials-section-message-action")));
    }

    // 699: top bar; 700: in-page titles, no top bar; 980: the expanded view, whatever the page.
    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("appBar");
        QTest::addColumn<bool>("pageTitle");
        QTest::addColumn<bool>("rail");
        QTest::newRow("699") << 699 << true << false << false;
        QTest::newRow("700") << 700 << false << true << false;
        QTest::newRow("980") << 980 << false << true << true;
    }
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(bool, appBar);
        QFETCH(bool, pageTitle);
        QFETCH(bool, rail);
        Screen s(QSize(width, 720));
        JdAnalysisScreenState *state = s.open(QStringLiteral("/jd-analysis?view=create"));
        QVERIFY(loaded(state->viewModel()));
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-app-bar")) != nullptr, appBar);
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-page-title")) != nullptr, pageTitle);
        QCOMPARE(s.shown(QStringLiteral("jd-analysis-jobs-rail")) != nullptr, rail);
        if (appBar) {
            QCOMPARE(s.shown(QStringLiteral("jd-analysis-app-bar"))->property("title").toString(), QStringLiteral("添加岗位"));
        }
    }
};

VQ_TEST_MAIN(TestJdAnalysisScreens)
#include "tst_jd_analysis_screens.moc"
