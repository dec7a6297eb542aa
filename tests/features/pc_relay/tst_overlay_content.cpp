// The overlay card in a window, with the test as the native side of the overlay channel.
#include "accessibility.h"
#include "channel_test_support.h"
#include "log_capture.h"
#include "suite_main.h"

#include "pc_relay/overlay/overlay_app.h"
#include "pc_relay/overlay/overlay_content_view_model.h"
#include "qml_modules.h"

#include <channels/method_channel.h>

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace vq;
using namespace vq::channels;
using namespace vq::test;

namespace {

// The native side: records the overlay's calls and sends it content.
struct NativeSide {
    explicit NativeSide(BinaryMessenger &messenger)
        : channel(messenger, "com.tesvard.vasterquill/desktop_overlay_content")
    {
        channel.setMethodCallHandler([this](const MethodCall &call, MethodResult result) {
            calls.push_back(call.method);
            result.success();
        });
    }

    MethodReply send(const std::string &method, const EncodableValue &arguments) const
    {
        std::optional<MethodReply> reply;
        channel.invokeMethod(method, arguments, [&](const MethodReply &r) { reply = r; });
        [&] { QTRY_VERIFY(reply); }();
        return reply.value_or(MethodReply(MethodNotImplemented{}));
    }
    [[nodiscard]] int count(const std::string &method) const { return int(std::count(calls.begin(), calls.end(), method)); }

    MethodChannel channel;
    std::vector<std::string> calls;
};

EncodableValue content(std::int64_t index, std::int64_t total, const std::string &question, const std::string &answer,
                       bool live = false)
{
    return EncodableValue(EncodableMap{{"index", EncodableValue(index)},
                                       {"total", EncodableValue(total)},
                                       {"question", EncodableValue(question)},
                                       {"answer", EncodableValue(answer)},
                                       {"isLive", EncodableValue(live)}});
}

bool answeredNull(const MethodReply &reply)
{
    const auto *success = std::get_if<MethodSuccess>(&reply);
    return success && success->value.isNull();
}

std::string longAnswer()
{
    std::string text;
    for (int i = 1; i <= 80; ++i) {
        text += "Line " + std::to_string(i) + " of a long answer.\n\n";
    }
    return text;
}

struct OverlayWindow {
    LoopMessenger messenger;
    NativeSide native{messenger.host()};
    QQuickView view;
    LogCapture log;

    OverlayWindow(int width = 420, int height = 360)
    {
        view.resize(width, height);
        if (!runOverlayApp(view, messenger.app())) {
            qFatal("the overlay did not load");
        }
        view.show();
    }

    template<typename T = QQuickItem>
    T *item(const char *name) const
    {
        return view.rootObject()->findChild<T *>(QLatin1String(name));
    }
    [[nodiscard]] QString text(const char *name) const { return item(name)->property("text").toString(); }
    [[nodiscard]] bool shown(const char *name) const { return item(name)->isVisible(); }
    [[nodiscard]] qreal contentY() const { return item("overlay-card-answer-area")->property("contentY").toReal(); }
    [[nodiscard]] bool warned() const
    {
        for (const LogLine &line : log.lines()) {
            if (line.type == QtWarningMsg || line.type == QtCriticalMsg) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

class TestOverlayContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void saysReadyAndWaitsForAnAnswer();
    void showsTheQuestionsPositionAndLiveState();
    void keepsTheScrollForTheSameQuestion();
    void scrollsWithinTheAnswer();
    void clearsOnArgumentsThatAreNotAMap();
    void refusesValuesOfTheWrongType();
    void headerDragMovesTheWindow();
    void flattensQuestions_data();
    void flattensQuestions();
};

void TestOverlayContent::saysReadyAndWaitsForAnAnswer()
{
    OverlayWindow window;
    QTRY_COMPARE(window.native.count("overlayReady"), 1);
    QCOMPARE(window.text("overlay-card-title"), QStringLiteral("砺言 · 悬浮窗"));
    QVERIFY(window.shown("overlay-card-waiting"));
    QCOMPARE(window.text("overlay-card-waiting"), QStringLiteral("等待面试答案…"));
    QCOMPARE(window.text("overlay-card-hint"), QStringLiteral("⌃⌥⌘   ←→ 切题    ↑↓ 滚动    =− 缩放"));
    // In the theme's face, not the system's default font with another collection's Chinese.
    QCOMPARE(window.item("overlay-card-waiting")->property("fontInfo").toMap().value(QStringLiteral("family")).toString(),
             QStringLiteral("Noto Sans CJK SC"));
    QVERIFY(answeredNull(window.native.send("somethingElse", EncodableValue())));
    QVERIFY(!window.warned());
}

void TestOverlayContent::showsTheQuestionsPositionAndLiveState()
{
    OverlayWindow window;
    QVERIFY(answeredNull(window.native.send("setContent", content(0, 0, "Why?", "Because."))));
    QTRY_VERIFY(!window.shown("overlay-card-position"));
    QCOMPARE(window.text("overlay-card-title"), QStringLiteral("砺言 · 悬浮窗"));
    QVERIFY(!window.shown("overlay-card-live"));

    window.native.send("setContent", content(1, 5, "Tell me\n about   a  project ", "**Sure**", true));
    QTRY_VERIFY(window.shown("overlay-card-position"));
    QCOMPARE(window.text("overlay-card-position"), QStringLiteral("2/5"));
    QCOMPARE(window.text("overlay-card-title"), QStringLiteral("Tell me about a project"));
    QVERIFY(window.shown("overlay-card-live"));
    QVERIFY(window.shown("overlay-card-answer-area"));
    QVERIFY(!window.shown("overlay-card-waiting"));
    QVERIFY(!window.warned());
}

void TestOverlayContent::keepsTheScrollForTheSameQuestion()
{
    OverlayWindow window;
    window.native.send("setContent", content(0, 2, "Q1", longAnswer()));
    window.native.send("scrollBy", EncodableValue(EncodableMap{{"dy", EncodableValue(1.0)}}));
    QTRY_VERIFY(window.contentY() > 0);
    const qreal kept = window.contentY();
    window.native.send("setContent", content(0, 2, "Q1", longAnswer() + "More.\n"));
    QTest::qWait(20);
    // Kept (to the pixel the view rounds to).
    QVERIFY2(qAbs(window.contentY() - kept) < 1, qPrintable(QString::number(window.contentY())));
    window.native.send("setContent", content(1, 2, "Q2", longAnswer()));
    QTRY_COMPARE(window.contentY(), 0.0);
}

void TestOverlayContent::scrollsWithinTheAnswer()
{
    OverlayWindow window;
    window.native.send("setContent", content(0, 1, "Q", longAnswer()));
    auto *area = window.item("overlay-card-answer-area");
    QTRY_VERIFY(area->property("contentHeight").toReal() > area->height());
    const qreal range = area->property("contentHeight").toReal() - area->height();
    window.native.send("scrollBy", EncodableValue(EncodableMap{{"dy", EncodableValue(1.0)}}));
    QTRY_COMPARE(window.contentY(), std::min(range, area->height() * 0.6));
    // At the end, further down does nothing.
    area->setProperty("contentY", range);
    window.native.send("scrollBy", EncodableValue(EncodableMap{{"dy", EncodableValue(1.0)}}));
    QTest::qWait(20);
    QCOMPARE(window.contentY(), range);
    window.native.send("scrollBy", EncodableValue(EncodableMap{{"dy", EncodableValue(-1.0)}}));
    QTRY_COMPARE(window.contentY(), std::max(0.0, range - area->height() * 0.6));
    // Not past the top; a missing dy and null arguments do nothing.
    area->setProperty("contentY", 10.0);
    window.native.send("scrollBy", EncodableValue(EncodableMap{{"dy", EncodableValue(-1.0)}}));
    QTRY_COMPARE(window.contentY(), 0.0);
    QVERIFY(answeredNull(window.native.send("scrollBy", EncodableValue())));
    QVERIFY(answeredNull(window.native.send("scrollBy", EncodableValue(EncodableMap{}))));
    QVERIFY(!window.warned());
}

void TestOverlayContent::clearsOnArgumentsThatAreNotAMap()
{
    OverlayWindow window;
    window.native.send("setContent", content(2, 3, "Q3", "A3", true));
    QTRY_VERIFY(window.shown("overlay-card-position"));
    QVERIFY(answeredNull(window.native.send("setContent", EncodableValue(std::string("not a map")))));
    QTRY_VERIFY(window.shown("overlay-card-waiting"));
    QVERIFY(!window.shown("overlay-card-position"));
    QCOMPARE(window.text("overlay-card-title"), QStringLiteral("砺言 · 悬浮窗"));
}

void TestOverlayContent::refusesValuesOfTheWrongType()
{
    OverlayWindow window;
    window.native.send("setContent", content(0, 1, "Q", "A"));
    QTRY_VERIFY(window.shown("overlay-card-position"));
    const MethodReply reply = window.native.send(
        "setContent", EncodableValue(EncodableMap{{"index", EncodableValue(std::string("1"))}, {"answer", EncodableValue(std::string("B"))}}));
    QVERIFY(std::holds_alternative<MethodError>(reply));
    QCOMPARE(window.text("overlay-card-answer"), QStringLiteral("A"));
    QVERIFY(std::holds_alternative<MethodError>(
        window.native.send("scrollBy", EncodableValue(std::string("down")))));
}

void TestOverlayContent::headerDragMovesTheWindow()
{
    OverlayWindow window;
    QQuickItem *header = window.item("overlay-card-header");
    QVERIFY(header);
    ScreenReaderOn screenReader;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(header);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("拖动悬浮窗"));
    QVERIFY(actOn(header, kPress));
    QTRY_COMPARE(window.native.count("startDragging"), 1);
    // A mouse drag on the header.
    const QPoint from = header->mapToScene(QPointF(header->width() / 2, header->height() / 2)).toPoint();
    QTest::mousePress(&window.view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(&window.view, from + QPoint(step * 4, step * 2));
    }
    QTest::mouseRelease(&window.view, Qt::LeftButton, {}, from + QPoint(40, 20));
    QTRY_VERIFY(window.native.count("startDragging") >= 2);
}

void TestOverlayContent::flattensQuestions_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("line");
    QTest::newRow("breaks and double spaces") << "  What  is\nyour\r\n\tgoal?  " << "What is your goal?";
    QTest::newRow("already one line") << "Hello" << "Hello";
    QTest::newRow("only space") << " \n " << "";
}

void TestOverlayContent::flattensQuestions()
{
    QFETCH(QString, question);
    QFETCH(QString, line);
    QCOMPARE(OverlayContentViewModel::oneLine(question), line);
}

VQ_TEST_MAIN(TestOverlayContent)
#include "tst_overlay_content.moc"
