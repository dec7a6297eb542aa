// Write my answer as Home opens it: Home's route over the fake cloud in a window, "写我的回答" of a
// likely question, the view (a dialog on a wide window, a page on a phone), the answer typed, stored
// or dropped, the full notice with "扩容", the answer's limit as the field shows it, and the mark
// Home then shows. Any QML warning fails the test.

#include "knowledge_base_window.h"
#include "suite_main.h"

#include "home_route_services.h"
#include "recording_notifications.h"

#include "fake_cloud_jd_analysis.h"
#include "fake_cloud_knowledge_base.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/view_models/copilot_view_model.h"
#include "home/home_routes.h"
#include "home/view_models/home_screen_state.h"
#include "home/view_models/likely_questions_view_model.h"
#include "knowledge_base/view_models/write_my_answer.h"

#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"

#include <QRegularExpression>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kAnswerScreenPairs = QStringLiteral("/api/interview/qa_pairs");

// `count` thumbs up with a skin tone: two code points each, one character.
QString answerThumbs(int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    }
    return out;
}

struct HomeWindow {
    explicit HomeWindow(QSize size)
    {
        registry.add<Clock>([](ServiceRegistry &) { return std::make_unique<SystemClock>(); });
        registry.addBorrowed<NotificationManager>(notifications);
        addHomeRouteServices(registry, home);
        job = home.cloud.area<FakeJdAnalysisCloud>().addJobAttempt(QStringLiteral("succeeded"), FakeJdAnalysisCloud::topicsWithCounts({1, 1, 1}),
                                                                   QStringLiteral("数据平台工程师"), home.userId);
        RouteContext context{registry};
        RouteDefinitions routes = homeRoutes(context);
        page = routes.front().build(navigator, RouteState{});
        state = qobject_cast<HomeScreenState *>(page->properties().value(QStringLiteral("screenState")).value<QObject *>());
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties(page->properties());
        view.setSource(page->component());
        view.show();
    }
    ~HomeWindow()
    {
        navigator.clear();
        // Home's items go before the state they bind to.
        view.setSource(QUrl());
        if (state) {
            state->dispose();
        }
    }
    // Home settled with the job's three likely questions shown.
    [[nodiscard]] bool ready()
    {
        if (!state || !state->controller().restored() || !state->controller().copilot().resumesLoaded()) {
            return false;
        }
        if (!selected) {
            selected = true;
            state->controller().selectJob(InterviewJdAttachment{job, QStringLiteral("数据平台工程师")});
        }
        LikelyQuestionsViewModel *questions = state->likelyQuestions();
        return questions->state() == LikelyQuestionsViewModel::State::ready && !state->savedAnswers()->reloading()
            && tiles().size() == 3;
    }
    [[nodiscard]] QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible()) {
                return;
            }
            if (item->objectName() == QLatin1String("likely-question") && item->width() > 0) {
                found.append(item);
                return;
            }
            for (QQuickItem *child : item->childItems()) {
                walk(child);
            }
        };
        walk(view.rootObject());
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return found;
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    void tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        QVERIFY2(item, qPrintable(name));
        tapItem(view, item);
    }
    // Opens write my answer from the first tile; the view's state.
    WriteMyAnswerState *open()
    {
        QQuickItem *link = shownUnder(tiles().constFirst(), QStringLiteral("likely-write-answer"));
        if (!link) {
            return nullptr;
        }
        // Below the fold on a phone: pressed as a screen reader does.
        QMetaObject::invokeMethod(link, "clicked");
        if (!QTest::qWaitFor([this] { return navigator.depth() == 1; }, 5000)) {
            return nullptr;
        }
        auto *opened = navigator.top()->property("state").value<WriteMyAnswerState *>();
        if (opened) {
            (void)QTest::qWaitFor([opened] { return opened->hasSnapshot(); }, 5000);
        }
        return opened;
    }
    void type(const QString &text)
    {
        QQuickItem *field = shown(QStringLiteral("write-my-answer-field"));
        QVERIFY(field);
        field->setProperty("text", text);
    }
    FakeKnowledgeBaseCloud &kb() { return home.cloud.area<FakeKnowledgeBaseCloud>(); }

    HomeCloud home;
    qint64 job = 0;
    bool selected = false;
    RecordingNotifications notifications;
    ServiceRegistry registry;
    QQuickView view;
    ShowingNavigator navigator{view};
    std::unique_ptr<RoutePage> page;
    HomeScreenState *state = nullptr;
};

} // namespace

class TestWriteMyAnswerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    void windowSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide: dialog") << QSize(1280, 720);
        QTest::newRow("phone: page") << QSize(390, 844);
    }

    // "存进知识库" → "已存进知识库"; the question then shows "我的回答已存进知识库".
    void storeFromHome_data() { windowSizes_data(); }
    void storeFromHome()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QTRY_VERIFY_WITH_TIMEOUT(w.ready(), 10000);
        const QString question = w.state->likelyQuestions()->property("questions").toList().value(0).toMap().value("text").toString();
        WriteMyAnswerState *state = w.open();
        QVERIFY(state);
        const bool wide = size.width() >= 980;
        QCOMPARE(w.navigator.screens, wide ? QStringList() : QStringList{"write_my_answer"});
        QVERIFY(w.shown(wide ? QStringLiteral("write-my-answer-dialog-page") : QStringLiteral("write-my-answer-page")));
        QCOMPARE(w.shown(QStringLiteral("write-my-answer-question"))->property("text").toString(), state->question());
        QCOMPARE(w.shown(QStringLiteral("write-my-answer-usage"))->property("text").toString(), QStringLiteral("知识库已用 3 / 50 条"));
        QVERIFY(!w.shown(QStringLiteral("write-my-answer-save"))->isEnabled());

        w.type(QStringLiteral("先定位慢查询，再补索引。"));
        QCOMPARE(w.shown(QStringLiteral("write-my-answer-counter"))->property("text").toString(), QStringLiteral("12 / 1000"));
        QTRY_VERIFY(w.shown(QStringLiteral("write-my-answer-save"))->isEnabled());
        w.tap(QStringLiteral("write-my-answer-save"));
        QTRY_COMPARE(w.navigator.depth(), 0);
        QCOMPARE(w.notifications.infoToasts, QStringList{"已存进知识库"});
        QCOMPARE(w.kb().pairs(w.home.userId).constLast().a, QStringLiteral("先定位慢查询，再补索引。"));
        QVERIFY(!question.isEmpty());
        QTRY_VERIFY(shownUnder(w.tiles().constFirst(), QStringLiteral("likely-answer-saved")));
        QVERIFY(!shownUnder(w.tiles().constFirst(), QStringLiteral("likely-write-answer")));
        QVERIFY(shownUnder(w.tiles().at(1), QStringLiteral("likely-write-answer")));
    }

    // Closing with text asks "放弃这段回答？": "继续写" stays, "放弃" closes and Home's mark stays off.
    void closingAsks_data() { windowSizes_data(); }
    void closingAsks()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        QTRY_VERIFY_WITH_TIMEOUT(w.ready(), 10000);
        QVERIFY(w.open());
        const QString close = size.width() >= 980 ? QStringLiteral("dialog-close") : QStringLiteral("write-my-answer-close");
        w.type(QStringLiteral("还没想好"));
        w.tap(close);
        QTRY_VERIFY(w.shown(QStringLiteral("write-my-answer-keep-writing")));
        w.tap(QStringLiteral("write-my-answer-keep-writing"));
        QTRY_VERIFY(!w.shown(QStringLiteral("write-my-answer-keep-writing")));
        QCOMPARE(w.navigator.depth(), 1);
        w.tap(close);
        QTRY_VERIFY(w.shown(QStringLiteral("write-my-answer-discard-confirm")));
        w.tap(QStringLiteral("write-my-answer-discard-confirm"));
        QTRY_COMPARE(w.navigator.depth(), 0);
        QVERIFY(shownUnder(w.tiles().constFirst(), QStringLiteral("likely-write-answer")));
        QCOMPARE(w.kb().pairs(w.home.userId).size(), 3);

        // Nothing written: it closes at once.
        QVERIFY(w.open());
        w.tap(close);
        QTRY_COMPARE(w.navigator.depth(), 0);
    }

    // A full knowledge base: the notice in place of the usage, the button disabled, "扩容" opens the
    // purchase with this view's view model.
    void fullKnowledgeBase_data() { windowSizes_data(); }
    void fullKnowledgeBase()
    {
        QFETCH(QSize, size);
        HomeWindow w(size);
        w.kb().setCapacity(0, w.home.userId);
        QTRY_VERIFY_WITH_TIMEOUT(w.ready(), 10000);
        WriteMyAnswerState *state = w.open();
        QVERIFY(state);
        w.type(QStringLiteral("令牌桶"));
        QVERIFY(w.shown(QStringLiteral("write-my-answer-full")));
        QVERIFY(!w.shown(QStringLiteral("write-my-answer-usage")));
        QVERIFY(!w.shown(QStringLiteral("write-my-answer-save"))->isEnabled());
        w.tap(QStringLiteral("write-my-answer-expand"));
        QTRY_COMPARE(w.navigator.pushedFor.size(), 1);
        QCOMPARE(w.navigator.pushedFor.constFirst().first, QStringLiteral("/knowledge-base/purchase"));
        QCOMPARE(w.navigator.pushedFor.constFirst().second.value<QObject *>(), state->viewModel());
        QCOMPARE(w.navigator.depth(), 1);
    }

    // A failed store: the toast, the text kept, the button back.
    void failedStore()
    {
        HomeWindow w(QSize(390, 844));
        QTRY_VERIFY_WITH_TIMEOUT(w.ready(), 10000);
        QVERIFY(w.open());
        w.type(QStringLiteral("令牌桶"));
        w.home.cloud.script("POST", kAnswerScreenPairs, reply::status(500));
        w.tap(QStringLiteral("write-my-answer-save"));
        QTRY_COMPARE(w.notifications.errorToasts, QStringList{"保存失败，请稍后重试"});
        QTRY_VERIFY(w.shown(QStringLiteral("write-my-answer-save"))->isEnabled());
        QCOMPARE(w.shown(QStringLiteral("write-my-answer-field"))->property("text").toString(), QStringLiteral("令牌桶"));
        QCOMPARE(w.navigator.depth(), 1);
    }

    // Emoji with skin tones stop at 1000 code points: the field keeps 500 of them, the counter
    // reads 1000 / 1000 in the warning colour, and all of them are stored.
    void answerLimit()
    {
        HomeWindow w(QSize(1280, 720));
        QTRY_VERIFY_WITH_TIMEOUT(w.ready(), 10000);
        QVERIFY(w.open());
        w.type(answerThumbs(510));
        QQuickItem *field = w.shown(QStringLiteral("write-my-answer-field"));
        QCOMPARE(field->property("text").toString(), answerThumbs(500));
        QQuickItem *counter = w.shown(QStringLiteral("write-my-answer-counter"));
        QCOMPARE(counter->property("text").toString(), QStringLiteral("1000 / 1000"));
        QCOMPARE(counter->property("color").value<QColor>(), QColor(QStringLiteral("#A0470A")));
        w.tap(QStringLiteral("write-my-answer-save"));
        QTRY_COMPARE(w.navigator.depth(), 0);
        QCOMPARE(w.kb().pairs(w.home.userId).constLast().a, answerThumbs(500));
    }
};

VQ_TEST_MAIN(TestWriteMyAnswerScreen)
#include "tst_write_my_answer_screen.moc"
