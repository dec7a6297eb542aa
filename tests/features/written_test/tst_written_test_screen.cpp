// The written-test page in a phone-sized window over the view model, the PC's relay on loopback and
// the fake cloud: the status pill, pages and streamed answers, the view model's errors as cards,
// the balance check, back and its confirmation, copying and selecting, the settings sheet and the
// instruction dialogs, and answers that never fetch an image. Any QML warning fails the test.
// With VQ_SCREENSHOT_DIR set, `screenshots` writes the page's pictures there.

#include "suite_main.h"
#include "written_test_rig.h"

#include "accessibility.h"
#include "knowledge_base_window.h"
#include "log_capture.h"
#include "quick_items.h"
#include "recording_notifications.h"

#include "written_test/screens/written_test_screen_state.h"
#include "written_test/view_models/written_question_answer_list_model.h"

#include "qml/web/image_cropper.h"
#include "utils/completion.h"
#include "utils/signal_wait.h"
#include "written_test_qml.h"

#include <QNetworkProxy>
#include <QPainter>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

struct ScreenWindow {
    explicit ScreenWindow(int host, QSize size = QSize(390, 844), const QString &language = QStringLiteral("zh"))
        : rig(host)
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), language, 1.0);
        view.resize(size);
        view.show();
    }
    ~ScreenWindow()
    {
        navigator.clear();
        // The page's state goes now, while what it calls back into is alive.
        delete state.data();
    }

    WrittenTestScreenState &open(WrittenTestCopilotViewModel &vm)
    {
        auto page = std::make_unique<RoutePage>(QUrl(QLatin1String(written_test_qml::WrittenTestScreen)), QStringLiteral("written-test"));
        state = new WrittenTestScreenState(
            WrittenTestScreenState::Services{
                .viewModel = vm,
                .navigator = navigator,
                .notifications = notifications,
                .clock = rig.api.clock,
                .cropper = cropper,
                .keepAwake = [this](bool on) { awake.append(on); },
                .copyText = [this](const QString &text) { copied.append(text); },
            },
            page.get());
        page->setInitialProperty(QStringLiteral("screenState"), QVariant::fromValue(state.data()));
        navigator.pushPage(std::move(page), false);
        // The window's root item is not sized by a source here: the page takes the window's size.
        navigator.top()->setSize(view.size());
        return *state;
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shownUnder(view.contentItem(), name); }
    [[nodiscard]] QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    void tap(const QString &name)
    {
        QQuickItem *item = shown(name);
        QVERIFY2(item, qPrintable(name));
        tapItem(view, item);
    }
    void save(const QString &name)
    {
        const QString dir = qEnvironmentVariable("VQ_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            (void)QTest::qWaitForWindowExposed(&view);
            view.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

    WrittenTestRig rig;
    RecordingNotifications notifications{rig.api.clock};
    QQuickView view;
    ShowingNavigator navigator{view};
    QPointer<WrittenTestScreenState> state;
    // The phone's cropper, when the test gives one.
    ImageCropper *cropper = nullptr;
    QStringList copied;
    QList<bool> awake;
};

// A server that only counts what asks it for something.
struct CountingServer {
    CountingServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray line = socket->readLine();
                    requests.append(QString::fromLatin1(line.split(' ').value(1)));
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    [[nodiscard]] QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    QTcpServer server;
    QStringList requests;
};

// A picture of `width` × 3 pixels, as Base64 of its PNG: the width tells screenshots apart.
QString pngOfWidth(int width)
{
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(qRgb(200, 60, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

int widthOf(const QString &questionImg)
{
    return decodeWrittenTestQuestionImage(questionImg).image.width();
}

QString cameraGoneText()
{
    return QStringLiteral("相机不可用");
}

// The phone's crop screen, open until the test answers it: it notes the width of each picture it
// is handed, then gives back the picture at `croppedPath`, cancels, or fails.
class HeldCropScreen final : public ImageCropScreen
{
public:
    enum class Answer { crop, cancel, fail };
    QList<int> widths;
    QString croppedPath;

    void answer(Answer given)
    {
        m_answer = given;
        if (m_gate) {
            m_gate->settle();
        }
    }
    QCoro::Task<std::optional<QString>> crop(QString imagePath) override
    {
        widths.append(QImage(imagePath).width());
        m_gate = std::make_shared<OneShotCompletion>();
        const std::shared_ptr<OneShotCompletion> gate = m_gate;
        co_await waitForSignalOrDestroyed(gate.get(), &OneShotCompletion::finished);
        if (m_answer == Answer::fail) {
            throw Exception(cameraGoneText());
        }
        if (m_answer == Answer::cancel) {
            co_return std::nullopt;
        }
        co_return std::optional<QString>(QString(croppedPath));
    }

private:
    Answer m_answer = Answer::crop;
    std::shared_ptr<OneShotCompletion> m_gate;
};

} // namespace

class TstWrittenTestScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        registerQmlModules();
    }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("qml:|QML"))); }

    // Not connected, no question: the hint only; connected: the screenshot button; a screenshot
    // becomes page 1 with "正在生成答案..." until the answer's words arrive.
    void statusPagesAndAnswer()
    {
        ScreenWindow w(61);
        w.rig.answers().setHoldUploads(true);
        w.rig.answers().setWrittenAnswer({"{\"process\":\"先看题\"}", "{\"content\":\"**答案**是 42\"}"});
        const PcRelayServerEndpoint endpoint = w.rig.startService();
        WrittenTestCopilotViewModel &vm = w.rig.make(endpoint.pairingInfo());
        w.open(vm);
        QCOMPARE(w.awake, QList<bool>{true});
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-swipe-hint")));
        QCOMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 未连接"));
        QVERIFY(!w.shown(QStringLiteral("written-test-screenshot")));
        QCOMPARE(w.shown(QStringLiteral("written-test-connect"))->property("iconName").toString(), QStringLiteral("play"));
        {
            // The icon-only controls are named for screen readers and answer their press.
            ScreenReaderOn reader;
            for (const auto &[name, label] : {std::pair{"written-test-settings", "设置"}, std::pair{"written-test-connect", "连接电脑"},
                                              std::pair{"written-test-back", "返回"}}) {
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(w.shown(QLatin1String(name)));
                QVERIFY(node);
                QCOMPARE(node->text(QAccessible::Name), QString::fromUtf8(label));
            }
        }

        w.tap(QStringLiteral("written-test-connect"));
        QTRY_VERIFY(vm.isConnected());
        QTRY_COMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 已连接"));
        QVERIFY(w.shown(QStringLiteral("written-test-swipe-hint")));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-screenshot")));
        QCOMPARE(w.shown(QStringLiteral("written-test-connect"))->property("iconName").toString(), QStringLiteral("stop_circle"));

        w.tap(QStringLiteral("written-test-screenshot"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-generating")));
        QCOMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 1/1"));
        QVERIFY(w.shown(QStringLiteral("written-test-question-card")));
        QVERIFY(w.shown(QStringLiteral("written-test-question-image")));
        QVERIFY(!w.shown(QStringLiteral("written-test-answer-card")));
        QCOMPARE(w.shown(QStringLiteral("written-test-question-number"))->property("label").toString(), QStringLiteral("#1"));
        // The image reaches its upload target, which holds it until now.
        const auto uploaded = [&w] {
            const QList<RecordedRequest> sent = w.rig.api.cloud.requests();
            return std::any_of(sent.begin(), sent.end(),
                               [](const RecordedRequest &r) { return r.path.startsWith(QLatin1String("/upload-targets/written/")); });
        };
        QTRY_VERIFY(uploaded());
        QVERIFY(w.shown(QStringLiteral("written-test-generating")));
        w.rig.answers().answerHeldUploads();
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-card")));
        QVERIFY(!w.shown(QStringLiteral("written-test-generating")));
        QTRY_COMPARE(vm.writtenQuestionAnswers().value(0).answer, QStringLiteral("先看题\n\n**答案**是 42"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-view"))->property("text").toString().contains(QStringLiteral("答案")));
        QVERIFY(!w.state->processingScreenshot());
    }

    // Each error of the view model as its card, once; then the slot is empty.
    void errorCards_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("low balance") << "balance" << int(NotificationTone::warning) << "余额不足" << "您有 150 砺点，请及时充值以确保正常使用";
        QTest::newRow("link lost") << "drop" << int(NotificationTone::error) << "网络错误" << "与电脑的连接已中断，请重新连接后重试。";
        QTest::newRow("relay error") << "relay" << int(NotificationTone::error) << "网络错误"
                                     << "电脑端未检测到可截图的显示器，请连接或唤醒显示器后重试。";
        QTest::newRow("other") << "other" << int(NotificationTone::error) << "出错了，请稍后再试。" << "unsupported image type";
    }
    void errorCards()
    {
        QFETCH(QString, how);
        QFETCH(int, tone);
        QFETCH(QString, title);
        QFETCH(QString, message);
        ScreenWindow w(62);
        RawPc pc(loopback(60));
        WrittenTestCopilotViewModel &vm = how == QLatin1String("relay") ? w.rig.make(pc.pairing()) : w.rig.connected(w.rig.startServer());
        if (how == QLatin1String("relay")) {
            QVERIFY(completed(vm.connectToPc()).isOk());
        }
        w.open(vm);
        if (how == QLatin1String("balance")) {
            completed(vm.getUserBalance().execute());
            w.rig.answers().setWrittenAnswer({"{\"code\":407002,\"msg\":\"points are not enough\"}"});
            vm.processImage(pngBase64());
        } else if (how == QLatin1String("drop")) {
            completed(w.rig.server.stop());
        } else if (how == QLatin1String("relay")) {
            pc.send(PcRelayCodec::encodeError(QStringLiteral("desktop_screenshot_no_display"), QStringLiteral("No display")));
        } else {
            vm.processImage(QStringLiteral("data:image/bmp;base64,AAAA"));
        }
        QTRY_COMPARE(w.notifications.cards.size(), 1);
        const auto &card = w.notifications.cards.constFirst();
        QCOMPARE(int(card->tone()), tone);
        QCOMPARE(card->title(), title);
        QCOMPARE(card->message(), message);
        QCOMPARE(w.notifications.durations, QList<int>{5});
        QCOMPARE(vm.errorCode(), std::nullopt);
    }

    // The balance check every 15 s warns once at 150 points or less; a failed load never.
    void balanceWarning_data()
    {
        QTest::addColumn<QJsonValue>("profile");
        QTest::addColumn<int>("warnings");
        QTest::newRow("150") << QJsonValue(QJsonObject{{"point", 150}}) << 1;
        QTest::newRow("151") << QJsonValue(QJsonObject{{"point", 151}}) << 0;
        QTest::newRow("failed load") << QJsonValue(QStringLiteral("broken")) << 0;
    }
    void balanceWarning()
    {
        QFETCH(QJsonValue, profile);
        QFETCH(int, warnings);
        ScreenWindow w(63);
        w.rig.api.cloud.area<FakeUserCloud>().setProfileData(profile);
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        for (int tick = 1; tick <= 2; ++tick) {
            w.rig.api.clock.advance(15s);
            QTRY_VERIFY(!vm.getUserBalance().running());
            QTRY_COMPARE(vm.getUserBalance().result().has_value(), true);
            QCoreApplication::processEvents();
        }
        QCOMPARE(w.notifications.cards.size(), warnings);
        if (warnings) {
            QCOMPARE(w.notifications.cards[0]->title(), QStringLiteral("余额不足"));
            QCOMPARE(w.notifications.cards[0]->message(), QStringLiteral("您有 150 砺点，请及时充值以确保正常使用"));
            QCOMPARE(w.notifications.cards[0]->icon(), QStringLiteral("wallet"));
            QVERIFY(w.state->lowBalanceWarned());
        }
    }

    // The view model belongs to the page that opened this one, and a navigation may take that
    // page first: from then on the page's state asks nothing of it (the balance check, the status,
    // every action), and the display may sleep when the page goes.
    void theOpenersViewModelMayGoFirst()
    {
        ScreenWindow w(66);
        QList<bool> awake;
        auto state = std::make_unique<WrittenTestScreenState>(WrittenTestScreenState::Services{
            .viewModel = w.rig.make(std::nullopt),
            .navigator = w.navigator,
            .notifications = w.notifications,
            .clock = w.rig.api.clock,
            .cropper = nullptr,
            .keepAwake = [&awake](bool on) { awake.append(on); },
            .copyText = {},
        });
        QVERIFY(state->viewModel());
        const auto profileReads = [&w] { return w.rig.api.cloud.requestsTo("GET", QStringLiteral("/api/user/profile")).size(); };
        const qsizetype readsBefore = profileReads();

        w.rig.vm.reset();
        QCOMPARE(state->viewModel(), nullptr);
        QCOMPARE(state->statusText(), QString());
        w.rig.api.clock.advance(15s);
        w.rig.api.clock.advance(15s);
        QCoreApplication::processEvents();
        QCOMPARE(profileReads(), readsBefore);
        state->toggleConnection();
        state->requestScreenshot();
        state->chooseMode(1);
        state->chooseLanguage(2);
        state->toggleCropping();
        state->chooseInstruction(0);
        state->addInstruction(QStringLiteral("简洁"), QStringLiteral("只写要点"));
        state->updateInstruction(0, QStringLiteral("简洁"), QStringLiteral("只写要点"));
        state->removeInstruction(0);
        QCoreApplication::processEvents();
        QVERIFY(w.notifications.errorToasts.isEmpty());
        QVERIFY(w.notifications.cards.isEmpty());
        QCOMPARE(awake, QList<bool>{true});
        state.reset();
        QCOMPARE(awake, (QList<bool>{true, false}));
    }

    // Back leaves at once without a connection; with one it asks first (once), "取消" stays and
    // "退出" disconnects before leaving.
    void exitFlow()
    {
        ScreenWindow w(64);
        QSignalSpy phone(&w.rig.server, &PcRelayServer::clientConnectedChanged);
        WrittenTestCopilotViewModel &vm = w.rig.connected(w.rig.startServer());
        w.open(vm);
        w.tap(QStringLiteral("written-test-back"));
        QTRY_VERIFY(findOpenPopup(w.navigator.top(), QStringLiteral("written-test-exit-dialog")));
        QVERIFY(w.state->exitDialogOpen());
        QCOMPARE(w.text(QStringLiteral("confirm-message")), QStringLiteral("当前连接还在继续，确定断开连接并退出吗？"));
        w.state->requestExit();
        QCOMPARE(w.navigator.depth(), 1);
        w.tap(QStringLiteral("confirm-no"));
        QTRY_VERIFY(!w.state->exitDialogOpen());
        QVERIFY(vm.isConnected());
        QCOMPARE(w.navigator.depth(), 1);
        w.tap(QStringLiteral("written-test-back"));
        QTRY_VERIFY(w.shown(QStringLiteral("confirm-yes")));
        w.tap(QStringLiteral("confirm-yes"));
        QTRY_COMPARE(w.navigator.depth(), 0);
        QVERIFY(!vm.isConnected());
        QTRY_COMPARE(phone.count(), 2);
        QTRY_COMPARE(w.awake, (QList<bool>{true, false}));

        ScreenWindow idle(65);
        idle.open(idle.rig.make(std::nullopt));
        idle.tap(QStringLiteral("written-test-back"));
        QTRY_COMPARE(idle.navigator.depth(), 0);
    }

    // A second back while the confirmed exit disconnects is ignored: the page leaves once, and
    // the page beneath it stays.
    void exitLeavesOnce()
    {
        ScreenWindow w(73);
        QTemporaryDir dir;
        QFile beneath(dir.filePath(QStringLiteral("Beneath.qml")));
        QVERIFY(beneath.open(QIODevice::WriteOnly));
        beneath.write("import QtQuick\nItem { objectName: \"beneath\" }\n");
        beneath.close();
        w.navigator.pushPage(std::make_unique<RoutePage>(QUrl::fromLocalFile(beneath.fileName()), QStringLiteral("beneath")), false);
        WrittenTestCopilotViewModel &vm = w.rig.connected(w.rig.startServer());
        w.open(vm);
        QCOMPARE(w.navigator.depth(), 2);
        w.tap(QStringLiteral("written-test-back"));
        QTRY_VERIFY(w.shown(QStringLiteral("confirm-yes")));
        w.tap(QStringLiteral("confirm-yes"));
        QVERIFY(!vm.isConnected());
        // The page's back, again, while it goes.
        w.state->requestExit();
        QTRY_VERIFY(w.state.isNull());
        QCOMPARE(w.navigator.depth(), 1);
        QCOMPARE(w.navigator.top()->objectName(), QStringLiteral("beneath"));
    }

    // A pairing serves one connection: connecting again after the link dropped, or after the
    // page disconnected, tells the user to scan the PC's code again (not the network advice).
    void reconnectAsksForANewPairing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("toast");
        QTest::newRow("dropped") << "zh" << true << "这次配对已用过，不能再次连接。请在电脑上重新扫码配对。";
        QTest::newRow("disconnected") << "zh" << false << "这次配对已用过，不能再次连接。请在电脑上重新扫码配对。";
        QTest::newRow("english") << "en" << true
                                 << "This pairing has already been used and cannot connect again. Scan the code on the computer to pair again.";
    }
    void reconnectAsksForANewPairing()
    {
        QFETCH(QString, language);
        QFETCH(bool, dropped);
        QFETCH(QString, toast);
        ScreenWindow w(74, QSize(390, 844), language);
        WrittenTestCopilotViewModel &vm = w.rig.connected(w.rig.startServer());
        w.open(vm);
        if (dropped) {
            completed(w.rig.server.stop());
        } else {
            w.tap(QStringLiteral("written-test-connect"));
        }
        QTRY_VERIFY(!vm.isConnected());
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-connect"))->isEnabled());
        w.tap(QStringLiteral("written-test-connect"));
        QTRY_COMPARE(w.notifications.errorToasts, QStringList{toast});
    }

    // A failed save of the instruction list still shows the list as it now is: after a failed
    // edit of 甲, the row shown as 甲 is the one deleted.
    void instructionRowsAfterAFailedSave()
    {
        ScreenWindow w(75);
        const SimpleWrittenTestQuestionInstruction a{QStringLiteral("甲"), QStringLiteral("一")};
        const SimpleWrittenTestQuestionInstruction b{QStringLiteral("乙"), QStringLiteral("二")};
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt, {a, b});
        w.open(vm);
        w.tap(QStringLiteral("written-test-settings"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instructions-view")));
        w.tap(QStringLiteral("written-test-instructions-view"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-row-1")));
        w.rig.store.failWrites = true;
        w.tap(QStringLiteral("written-test-instruction-edit-0"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-name")));
        w.shown(QStringLiteral("written-test-instruction-name"))->setProperty("text", QStringLiteral("甲改"));
        w.tap(QStringLiteral("written-test-instruction-save"));
        QTRY_COMPARE(w.notifications.errorToasts, QStringList{"指令保存失败，请重试"});
        QTRY_VERIFY(!w.shown(QStringLiteral("written-test-instruction-name")));
        int shownAsA = -1;
        for (int row = 0; row < 2; ++row) {
            QQuickItem *item = w.shown(QStringLiteral("written-test-instruction-row-%1").arg(row));
            QVERIFY(item);
            if (item->property("modelData").toMap().value(QStringLiteral("name")).toString().startsWith(u'甲')) {
                shownAsA = row;
            }
        }
        QCOMPARE(shownAsA, 1);
        w.tap(QStringLiteral("written-test-instruction-delete-%1").arg(shownAsA));
        QTRY_VERIFY(w.shown(QStringLiteral("confirm-yes")));
        w.tap(QStringLiteral("confirm-yes"));
        QTRY_COMPARE(vm.simpleWrittenTestQuestionInstructions(), QList{b});
    }

    // A first instruction whose save failed is still the one in use: the sheet shows it, and the
    // next question sends it.
    void failedFirstInstructionIsShown()
    {
        ScreenWindow w(76);
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        w.tap(QStringLiteral("written-test-settings"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instructions-view")));
        w.rig.store.failWrites = true;
        w.tap(QStringLiteral("written-test-instructions-view"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-add")));
        w.tap(QStringLiteral("written-test-instruction-add"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-name")));
        w.shown(QStringLiteral("written-test-instruction-name"))->setProperty("text", QStringLiteral("简洁"));
        w.shown(QStringLiteral("written-test-instruction-description"))->setProperty("text", QStringLiteral("只给答案"));
        w.tap(QStringLiteral("written-test-instruction-save"));
        QTRY_COMPARE(w.notifications.errorToasts, QStringList{"指令保存失败，请重试"});
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-row-0")));
        w.tap(QStringLiteral("written-test-instruction-close"));
        QTRY_COMPARE(w.text(QStringLiteral("written-test-current-instruction-name")), QStringLiteral("当前启用指令: 简洁"));
        vm.processImage(pngBase64());
        QTRY_COMPARE(w.rig.sent(kAnswerPath).size(), 1);
        QCOMPARE(w.rig.sent(kAnswerPath)[0].json()[QStringLiteral("simple_question_instruction")].toString(), QStringLiteral("只给答案"));
    }

    // A used token: the toast tells the refusal in the page's words, never the token.
    void refusedConnectionToast()
    {
        ScreenWindow w(66);
        const PcRelayServerEndpoint endpoint = w.rig.startService();
        WrittenTestRig first(67);
        WrittenTestCopilotViewModel &other = first.make(endpoint.pairingInfo());
        QVERIFY(completed(other.connectToPc()).isOk());
        QVERIFY(completed(other.disconnectFromPc()).isOk());
        WrittenTestCopilotViewModel &vm = w.rig.make(endpoint.pairingInfo());
        w.open(vm);
        w.tap(QStringLiteral("written-test-connect"));
        QTRY_COMPARE(w.notifications.errorToasts.size(), 1);
        QCOMPARE(w.notifications.errorToasts[0], QStringLiteral("配对验证失败，请从电脑端复制最新配对地址后重试。"));
        QVERIFY(!w.notifications.errorToasts[0].contains(*endpoint.pairingToken));
        QCOMPARE(vm.pairingErrorCode(), std::optional(QStringLiteral("authentication_failed")));
    }

    // A PC that acknowledges and stays silent: after 15 s the card says no screenshot came.
    void silentPcCard()
    {
        ScreenWindow w(68, QSize(390, 844), QStringLiteral("en"));
        // Points enough that the balance check on the same tick warns of nothing.
        w.rig.api.cloud.area<FakeUserCloud>().setProfileData(QJsonObject{{"point", 1200}});
        WrittenTestCopilotViewModel &vm = w.rig.connected(w.rig.startServer());
        w.open(vm);
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-screenshot")));
        w.tap(QStringLiteral("written-test-screenshot"));
        QTRY_VERIFY(vm.isScreenshotPending());
        QTRY_COMPARE(w.shown(QStringLiteral("written-test-screenshot"))->property("enabled").toBool(), false);
        {
            ScreenReaderOn reader;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(w.shown(QStringLiteral("written-test-screenshot")));
            QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Waiting for a screenshot from the computer…"));
        }
        w.rig.api.clock.advance(15s);
        // The balance check answers before the cards are counted, so a card of its own would count.
        QTRY_COMPARE(vm.getUserBalance().result().has_value(), true);
        QTRY_COMPARE(w.notifications.cards.size(), 1);
        QCOMPARE(w.notifications.cards[0]->title(), QStringLiteral("An error occurred, please try again later."));
        QCOMPARE(w.notifications.cards[0]->message(),
                 QStringLiteral("No screenshot was received. Make sure the desktop relay is running and screen recording is allowed."));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-screenshot"))->property("enabled").toBool());
    }

    // The answer's menu: copy, and the two selection dialogs (raw Markdown in monospace).
    void copyAndSelect()
    {
        ScreenWindow w(69);
        w.rig.answers().setWrittenAnswer({"{\"content\":\"**粗体** 和 `code`\"}"});
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        vm.processImage(pngBase64());
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-card")));
        QObject *menu = w.navigator.top()->findChild<QObject *>(QStringLiteral("written-test-message-menu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "show", Q_ARG(QString, vm.writtenQuestionAnswers()[0].answer), Q_ARG(double, 100.0), Q_ARG(double, 300.0));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-menu-copy")));
        {
            ScreenReaderOn reader;
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(w.shown(QStringLiteral("written-test-menu-copy")));
            QCOMPARE(node->text(QAccessible::Name), QStringLiteral("复制"));
        }
        w.tap(QStringLiteral("written-test-menu-copy"));
        QTRY_COMPARE(w.copied, QStringList{"**粗体** 和 `code`"});
        QCOMPARE(w.notifications.infoToasts, QStringList{"复制成功"});

        QMetaObject::invokeMethod(menu, "show", Q_ARG(QString, vm.writtenQuestionAnswers()[0].answer), Q_ARG(double, 100.0), Q_ARG(double, 300.0));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-menu-select-markdown")));
        w.tap(QStringLiteral("written-test-menu-select-markdown"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-selectable-box")));
        QCOMPARE(w.shown(QStringLiteral("written-test-selectable-box"))->height(), 500.0);
        QCOMPARE(w.text(QStringLiteral("written-test-selectable-text")), QStringLiteral("**粗体** 和 `code`"));
        w.tap(QStringLiteral("written-test-copy-all"));
        QTRY_VERIFY(!w.shown(QStringLiteral("written-test-selectable-box")));
        QCOMPARE(w.copied.size(), 2);
    }

    void dialogListHeights_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("selectable");
        QTest::addColumn<double>("list");
        QTest::newRow("900") << 900.0 << 500.0 << 420.0;
        QTest::newRow("600") << 600.0 << 380.0 << 340.0;
        QTest::newRow("400") << 400.0 << 220.0 << 220.0;
    }
    void dialogListHeights()
    {
        QFETCH(double, screen);
        QFETCH(double, selectable);
        QFETCH(double, list);
        QCOMPARE(WrittenTestScreenState::dialogListHeight(screen, 500, 220), selectable);
        QCOMPARE(WrittenTestScreenState::dialogListHeight(screen), list);
    }

    // The sheet follows each choice at once: the mode hides or shows the languages and the
    // instruction box; an instruction added from the list becomes current.
    void settingsSheet()
    {
        ScreenWindow w(70);
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        w.tap(QStringLiteral("written-test-settings"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-mode-general")));
        QVERIFY(w.shown(QStringLiteral("written-test-current-instruction")));
        QVERIFY(!w.shown(QStringLiteral("written-test-languages")));
        QCOMPARE(w.text(QStringLiteral("written-test-current-instruction-name")), QStringLiteral("未设置指令，请点击\"查看\"按钮添加指令"));
        w.tap(QStringLiteral("written-test-mode-algorithm"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-languages")));
        QCOMPARE(vm.mode(), WrittenTestRequestQuestionType::algorithm);
        QCOMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("算法模式 · 未连接"));
        QVERIFY(!w.shown(QStringLiteral("written-test-current-instruction")));
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        w.tap(QStringLiteral("written-test-language-2"));
        QCOMPARE(changed.count(), 0);
        w.tap(QStringLiteral("written-test-language-4"));
        QCOMPARE(vm.algoProgrammingLang(), WrittenTestAlgoProgrammingLang::golang);
        QTRY_COMPARE(w.rig.store.getString(InterviewSharedPreferencesRepository::algoProgrammingLangKey),
                     std::optional(QStringLiteral("WrittenTestAlgoProgrammingLang.golang")));
        w.tap(QStringLiteral("written-test-cropping"));
        QVERIFY(vm.enableImageCropping());
        w.tap(QStringLiteral("written-test-mode-general"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instructions-view")));
        w.tap(QStringLiteral("written-test-instructions-view"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-empty")));
        w.tap(QStringLiteral("written-test-instruction-add"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-name")));
        w.shown(QStringLiteral("written-test-instruction-name"))->setProperty("text", QStringLiteral("简洁"));
        w.shown(QStringLiteral("written-test-instruction-description"))->setProperty("text", QStringLiteral("只给答案"));
        w.tap(QStringLiteral("written-test-instruction-save"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-row-0")));
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(),
                 std::optional(SimpleWrittenTestQuestionInstruction{QStringLiteral("简洁"), QStringLiteral("只给答案")}));
        w.tap(QStringLiteral("written-test-instruction-close"));
        QTRY_COMPARE(w.text(QStringLiteral("written-test-current-instruction-name")), QStringLiteral("当前启用指令: 简洁"));
        QCOMPARE(w.text(QStringLiteral("written-test-current-instruction-description")), QStringLiteral("只给答案"));
    }

    // The sheet's choices reach the answer request: the algorithm mode sends "algo", the language
    // chosen and no instruction; back in the general mode the current instruction goes with it.
    void sheetChoicesReachTheRequest_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("questionType");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("language");
        QTest::newRow("algorithm") << QStringList{"written-test-mode-algorithm", "written-test-language-1"} << "algo" << "" << "java";
        QTest::newRow("general again")
            << QStringList{"written-test-mode-algorithm", "written-test-language-3", "written-test-mode-general"} << "simple"
            << "只给答案" << "javascript";
    }
    void sheetChoicesReachTheRequest()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, questionType);
        QFETCH(QString, instruction);
        QFETCH(QString, language);
        ScreenWindow w(77);
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt, {{QStringLiteral("简洁"), QStringLiteral("只给答案")}});
        w.open(vm);
        w.tap(QStringLiteral("written-test-settings"));
        for (const QString &name : std::as_const(taps)) {
            QTRY_VERIFY2(w.shown(name), qPrintable(name));
            w.tap(name);
        }
        vm.processImage(pngBase64());
        QTRY_COMPARE(w.rig.sent(kAnswerPath).size(), 1);
        const QJsonObject body = w.rig.sent(kAnswerPath)[0].json().toObject();
        QCOMPARE(body.value("question_type").toString(), questionType);
        QCOMPARE(body.value("simple_question_instruction").toString(), instruction);
        QCOMPARE(body.value("algo_programming_lang").toString(), language);
    }

    // Cropping on: the picture the cropper gives back is the question; a cancelled crop makes
    // none; a failed crop is told and the screenshot is used as it came. Screenshots that arrive
    // while the cropper is open wait, and only the newest of them is cropped next.
    void cropping_data()
    {
        QTest::addColumn<int>("firstAnswer");
        QTest::addColumn<QList<int>>("questionWidths");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("cropped") << int(HeldCropScreen::Answer::crop) << QList<int>{2, 2} << QStringList{};
        QTest::newRow("cancelled") << int(HeldCropScreen::Answer::cancel) << QList<int>{2} << QStringList{};
        QTest::newRow("failed") << int(HeldCropScreen::Answer::fail) << QList<int>{4, 2}
                                << QStringList{"Failed to crop image: Exception: Failed to crop image: Exception: 相机不可用"};
    }
    void cropping()
    {
        QFETCH(int, firstAnswer);
        QFETCH(QList<int>, questionWidths);
        QFETCH(QStringList, toasts);
        ScreenWindow w(78);
        w.rig.answers().setWrittenAnswer({"{\"content\":\"好\"}"});
        QTemporaryDir dir;
        HeldCropScreen cropScreen;
        cropScreen.croppedPath = dir.filePath(QStringLiteral("cropped.png"));
        QVERIFY(QImage(2, 2, QImage::Format_RGB32).save(cropScreen.croppedPath));
        ImageCropper cropper(cropScreen, dir.path());
        w.cropper = &cropper;
        RawPc pc(loopback(79));
        WrittenTestCopilotViewModel &vm = w.rig.make(pc.pairing());
        QVERIFY(completed(vm.connectToPc()).isOk());
        vm.setEnableImageCropping(true);
        w.open(vm);
        // The PC answers a request with a picture of the given width.
        const auto screenshotOfWidth = [&](int width) {
            const qsizetype asked = pc.received.size();
            const auto request = w.rig.askScreenshot();
            if (!QTest::qWaitFor([&] { return pc.received.size() > asked; })) {
                return false;
            }
            pc.send(PcRelayCodec::encodeScreenshotMessage(pngOfWidth(width), pc.lastRequestId(), QStringLiteral("screenshot")));
            return QTest::qWaitFor([&] { return request->done; });
        };
        QVERIFY(screenshotOfWidth(4));
        QTRY_COMPARE(cropScreen.widths, QList<int>{4});
        QVERIFY(w.state->processingScreenshot());
        QVERIFY(!w.shown(QStringLiteral("written-test-screenshot"))->isEnabled());
        QVERIFY(screenshotOfWidth(5));
        QVERIFY(screenshotOfWidth(6));
        QCOMPARE(cropScreen.widths, QList<int>{4});

        cropScreen.answer(HeldCropScreen::Answer(firstAnswer));
        QTRY_COMPARE(cropScreen.widths, (QList<int>{4, 6}));
        cropScreen.answer(HeldCropScreen::Answer::crop);
        QTRY_VERIFY(!w.state->processingScreenshot());
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-screenshot"))->isEnabled());
        QList<int> widths;
        for (const WrittenQuestionAnswer &answer : vm.writtenQuestionAnswers()) {
            widths.append(widthOf(answer.questionImg));
        }
        QCOMPARE(widths, questionWidths);
        QCOMPARE(w.notifications.errorToasts, toasts);
        QCOMPARE(cropScreen.widths, (QList<int>{4, 6}));
    }

    // Swiping turns the pages: the page turned to is the current question, and the pill counts it.
    void swipingBetweenQuestions()
    {
        ScreenWindow w(80);
        w.rig.answers().setWrittenAnswer({"{\"content\":\"好\"}"});
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        for (int i = 0; i < 3; ++i) {
            vm.processImage(pngBase64());
        }
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        vm.setCurrentQuestionIndex(0);
        QTRY_COMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 1/3"));
        const auto swipe = [&w](int dx) {
            const QPoint from(w.view.width() / 2 - dx / 2, w.view.height() / 2);
            QTest::mousePress(&w.view, Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(&w.view, from + QPoint(dx * step / 10, 0), 16);
            }
            QTest::mouseRelease(&w.view, Qt::LeftButton, {}, from + QPoint(dx, 0), 16);
        };
        swipe(-300);
        QTRY_COMPARE(vm.currentQuestionIndex(), 1);
        swipe(-300);
        QTRY_COMPARE(vm.currentQuestionIndex(), 2);
        QTRY_COMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 3/3"));
        swipe(300);
        QTRY_COMPARE(vm.currentQuestionIndex(), 1);
        QTRY_COMPARE(w.text(QStringLiteral("written-test-status-text")), QStringLiteral("通用模式 · 2/3"));
    }

    // How a question's image text is read: a data URL, Base64 after a comma or alone; what cannot
    // be read says so in both languages.
    void questionImageTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("errorZh");
        QTest::addColumn<QString>("errorEn");
        QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,") + pngOfWidth(7) << 7 << QString() << QString();
        QTest::newRow("prefix before a comma") << QStringLiteral("image/png,") + pngOfWidth(8) << 8 << QString() << QString();
        QTest::newRow("no comma") << pngOfWidth(9) << 9 << QString() << QString();
        QTest::newRow("not a picture") << QStringLiteral("data:image/png;base64,AAAA") << 0 << "加载失败" << "Failed to load";
        QTest::newRow("not Base64") << QStringLiteral("%%%") << 0 << "加载失败: FormatException: Invalid base64 data"
                                    << "Failed to load: FormatException: Invalid base64 data";
    }
    void questionImageTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, errorZh);
        QFETCH(QString, errorEn);
        const WrittenTestDecodedImage decoded = decodeWrittenTestQuestionImage(text);
        QCOMPARE(decoded.image.width(), width);
        QCOMPARE(decoded.errorZh, errorZh);
        QCOMPARE(decoded.errorEn, errorEn);
    }

    // A question image that cannot be read says "加载失败" in its place; the answer still shows.
    void unreadableQuestionImage()
    {
        ScreenWindow w(81);
        w.rig.answers().setWrittenAnswer({"{\"content\":\"答案在此\"}"});
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        vm.processImage(QStringLiteral("data:image/png;base64,AAAA"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-card")));
        QCOMPARE(w.text(QStringLiteral("written-test-image-error")), QStringLiteral("加载失败"));
        QVERIFY(!w.shown(QStringLiteral("written-test-question-image")));
        QTRY_VERIFY(w.text(QStringLiteral("written-test-answer-view")).contains(QStringLiteral("答案在此")));
    }

    // "取消" in the instruction editor drops what was typed: nothing is added or changed, and
    // nothing is saved.
    void instructionEditorCancelDiscards_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("add") << "written-test-instruction-add";
        QTest::newRow("edit") << "written-test-instruction-edit-0";
    }
    void instructionEditorCancelDiscards()
    {
        QFETCH(QString, opener);
        ScreenWindow w(82);
        const SimpleWrittenTestQuestionInstruction a{QStringLiteral("甲"), QStringLiteral("一")};
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt, {a});
        w.open(vm);
        w.tap(QStringLiteral("written-test-settings"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instructions-view")));
        w.tap(QStringLiteral("written-test-instructions-view"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-row-0")));
        w.tap(opener);
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-name")));
        w.shown(QStringLiteral("written-test-instruction-name"))->setProperty("text", QStringLiteral("乙"));
        w.shown(QStringLiteral("written-test-instruction-description"))->setProperty("text", QStringLiteral("二"));
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        w.tap(QStringLiteral("written-test-instruction-cancel"));
        QTRY_VERIFY(!w.shown(QStringLiteral("written-test-instruction-name")));
        QCOMPARE(vm.simpleWrittenTestQuestionInstructions(), QList{a});
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::optional(a));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(completed(w.rig.preferences.getSimpleWrittenTestQuestionInstructions()).value(),
                 QList<SimpleWrittenTestQuestionInstruction>{});
    }

    // An answer naming an image on a local server: the control view asks for its picture, the
    // page never does.
    void answerImagesAreNotFetched()
    {
        CountingServer images;
        ScreenWindow w(71);
        const QString answer = QStringLiteral("见图 ![图](%1) 与 <img src=\"%2\">").arg(images.url(QStringLiteral("/answer.png")),
                                                                                       images.url(QStringLiteral("/answer-html.png")));
        w.rig.answers().setWrittenAnswer({QJsonDocument(QJsonObject{{"content", answer}}).toJson(QJsonDocument::Compact)});
        WrittenTestCopilotViewModel &vm = w.rig.make(std::nullopt);
        w.open(vm);
        vm.processImage(pngBase64());
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-card")));
        QTRY_VERIFY(w.text(QStringLiteral("written-test-answer-view")).contains(QStringLiteral("见图")));
        // The control: the same kind of view given a raw image link does fetch it.
        QQmlComponent control(w.view.engine());
        control.setData(QStringLiteral("import QtQuick\nText { textFormat: Text.MarkdownText; text: \"![c](%1)\" }")
                            .arg(images.url(QStringLiteral("/control.png")))
                            .toUtf8(),
                        QUrl());
        // The control's picture is not there: its view says so, once the failed reply has been
        // read (on a busy machine well after the request reached the server).
        vq::test::LogCapture log;
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(control.create()));
        QVERIFY(item);
        item->setParentItem(w.view.contentItem());
        QTRY_VERIFY(images.requests.contains(QStringLiteral("/control.png")));
        QTRY_VERIFY(log.contains(QStringLiteral("control.png")));
        for (const vq::test::LogLine &line : log.lines()) {
            QVERIFY2(line.type < QtWarningMsg || line.message.contains(QStringLiteral("control.png")), qPrintable(line.message));
        }
        QCOMPARE(images.requests, QStringList{"/control.png"});
    }

    // The page's pictures: two questions, the settings sheet, the instruction list.
    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        QTest::newRow("phone zh") << QSize(390, 844) << "zh";
        QTest::newRow("phone en") << QSize(390, 844) << "en";
        QTest::newRow("desktop zh") << QSize(1280, 720) << "zh";
        QTest::newRow("desktop en") << QSize(1280, 720) << "en";
    }
    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        ScreenWindow w(72, size, language);
        w.rig.answers().setWrittenAnswer({"{\"process\":\"题目要求两数之和。\"}",
                                          "{\"content\":\"用哈希表：\\n\\n1. 遍历数组\\n2. 查找补数\\n\\n```python\\ndef two_sum(a, t):\\n    seen = {}\\n```\"}"});
        WrittenTestCopilotViewModel &vm = w.rig.connected(w.rig.startServer());
        w.open(vm);
        completed(vm.addSimpleWrittenTestQuestionInstruction({QStringLiteral("简洁作答"), QStringLiteral("只给出最终答案和关键步骤")}));
        QImage question(1920, 1080, QImage::Format_RGB32);
        question.fill(qRgb(245, 247, 250));
        {
            QPainter painter(&question);
            painter.setPen(qRgb(30, 30, 30));
            QFont font = painter.font();
            font.setPixelSize(56);
            painter.setFont(font);
            painter.drawText(QRect(120, 120, 1680, 840), Qt::AlignLeft | Qt::TextWordWrap,
                             QStringLiteral("1. Two Sum\n\nGiven an array of integers nums and an integer target, return the indices of the "
                                            "two numbers that add up to target."));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        question.save(&buffer, "PNG");
        vm.processImage(QString::fromLatin1(png.toBase64()));
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        vm.processImage(QString::fromLatin1(png.toBase64()));
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        vm.setCurrentQuestionIndex(0);
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-answer-card")));
        QCOMPARE(w.text(QStringLiteral("written-test-status-text")), language == QLatin1String("zh") ? QStringLiteral("通用模式 · 1/2")
                                                                                                   : QStringLiteral("General · 1/2"));
        const QString tag = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(language);
        w.save(QStringLiteral("written-test-questions-") + tag);
        w.tap(QStringLiteral("written-test-settings"));
        QTRY_VERIFY(findOpenPopup(w.navigator.top(), QStringLiteral("written-test-settings-sheet")));
        w.save(QStringLiteral("written-test-settings-") + tag);
        QVERIFY(QMetaObject::invokeMethod(w.shown(QStringLiteral("written-test-instructions-view")), "clicked"));
        QTRY_VERIFY(w.shown(QStringLiteral("written-test-instruction-row-0")));
        w.save(QStringLiteral("written-test-instructions-") + tag);
    }
};

VQ_TEST_MAIN(TstWrittenTestScreen)
#include "tst_written_test_screen.moc"
