// The phone's written-test view model against the PC's written-test relay on loopback (with the
// desktop relay service that captures the screen, or the bare server when a test plays the PC) and
// the fake cloud: pairing, screenshots, questions and their streamed answers, errors, settings.
#include "suite_main.h"
#include "written_test_rig.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;


class TstWrittenTestViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // Paired, a screenshot of the PC becomes the first question; its answer streams in as the
    // process, a blank line and the content; the question counts as completed.
    void screenshotBecomesAnsweredQuestion()
    {
        WrittenTestRig rig(41);
        const PcRelayServerEndpoint endpoint = rig.startService();
        rig.make(endpoint.pairingInfo(), {{QStringLiteral("简洁"), QStringLiteral("只给答案")}});
        WrittenTestCopilotViewModel &vm = *rig.vm;
        QVERIFY(completed(vm.connectToPc()).isOk());
        QVERIFY(vm.isConnected());
        QCOMPARE(vm.pairingStatus(), WrittenTestPairingStatus::connected);
        // The token has been used: only the PC's address stays.
        QVERIFY(!vm.pairing());
        QCOMPARE(vm.endpoint(), std::make_optional(std::make_pair(endpoint.host, endpoint.port)));
        QCOMPARE(rig.analytics.values("interview_action", "action"),
                 (QStringList{"written_test_pc_connect_clicked", "written_test_pc_connect_result"}));
        // The source goes with the used pairing: only the attempt carries it.
        QCOMPARE(rig.analytics.values("interview_action", "pairing_source"), QStringList{"qr"});
        QCOMPARE(rig.analytics.values("interview_action", "screen"), (QStringList{"written_test_setup", "written_test_setup"}));
        QCOMPARE(rig.analytics.values("interview_action", "result"), QStringList{"success"});

        rig.answers().setWrittenAnswer({"{\"process\":\"  先看题  \"}", "{\"content\":\"答案\"}", "{\"content\":\"是 42\"}"});
        const auto asked = rig.askScreenshot();
        QVERIFY(vm.isScreenshotPending());
        QTRY_VERIFY(asked->done);
        QVERIFY(vm.requestScreenshot().completed());
        QVERIFY(!vm.isScreenshotPending());
        const std::optional<QString> shot = vm.getLatestScreenshotData();
        QCOMPARE(shot, std::optional(QStringLiteral("data:image/png;base64,") + pngBase64()));
        QCOMPARE(vm.getLatestScreenshotData(), std::nullopt);

        QSignalSpy index(&vm, &WrittenTestCopilotViewModel::currentQuestionIndexChanged);
        vm.processImage(*shot);
        QCOMPARE(vm.writtenQuestionAnswers(), (QList<WrittenQuestionAnswer>{{*shot, QString()}}));
        QCOMPARE(vm.currentQuestionIndex(), 0);
        QCOMPARE(index.count(), 1);
        QTRY_COMPARE(vm.writtenQuestionAnswers().value(0).answer, QStringLiteral("先看题\n\n答案是 42"));
        QTRY_COMPARE(completed(rig.rating.getCompletedWrittenTestCount()), qint64(1));
        QCOMPARE(vm.activeAnswerStreams(), 0);

        // Upload and answer carry the question's own id; the general mode sends the current
        // instruction, and the chosen language in either mode.
        const auto targets = rig.sent(kTargetsPath);
        const auto answer = rig.sent(kAnswerPath);
        QCOMPARE(targets.size(), 1);
        QCOMPARE(answer.size(), 1);
        const QJsonObject body = answer[0].json().toObject();
        QCOMPARE(body.value("request_id"), targets[0].json().toObject().value("request_id"));
        QCOMPARE(body.value("question_type").toString(), QStringLiteral("simple"));
        QCOMPARE(body.value("simple_question_instruction").toString(), QStringLiteral("只给答案"));
        QCOMPARE(body.value("algo_programming_lang").toString(), QStringLiteral("cpp"));
        QCOMPARE(body.value("language").toString(), QStringLiteral("zh-CN"));
    }

    // The fifth screenshot opens page 5 even while the user looks at another one.
    void newQuestionBecomesCurrent()
    {
        WrittenTestRig rig(42);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        for (int i = 0; i < 4; ++i) {
            vm.processImage(pngBase64());
        }
        vm.setCurrentQuestionIndex(1);
        vm.processImage(pngBase64());
        QCOMPARE(vm.currentQuestionIndex(), 4);
        QCOMPARE(vm.answerCount(), 5);
        QTRY_COMPARE(rig.sent(kAnswerPath).size(), 5);
    }

    // How a screenshot is read: data URL types, bare Base64, and what is refused.
    void screenshotData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("png") << QStringLiteral("data:image/png;base64,") + pngBase64() << QString() << "question.png";
        QTest::newRow("JPG") << QStringLiteral("data:image/JPG;base64,") + pngBase64() << QString() << "question.jpg";
        QTest::newRow("webp with parameter") << QStringLiteral("data:image/webp;q=1;base64,") + pngBase64() << QString() << "question.webp";
        QTest::newRow("bare base64") << QStringLiteral("  ") + pngBase64() << QString() << "question.png";
        QTest::newRow("empty type") << QStringLiteral("data:;base64,") + pngBase64() << "invalid image data" << QString();
        QTest::newRow("no base64 marker") << QStringLiteral("data:image/png,abc") << "invalid image data" << QString();
        QTest::newRow("bmp") << QStringLiteral("data:image/bmp;base64,") + pngBase64() << "unsupported image type" << QString();
        // A one-letter type is a type, only not one of the four.
        QTest::newRow("one-letter type") << QStringLiteral("data:x;base64,") + pngBase64() << "unsupported image type" << QString();
        QTest::newRow("not base64") << QStringLiteral("%%%") << "Invalid base64 data" << QString();
    }
    void screenshotData()
    {
        QFETCH(QString, data);
        QFETCH(QString, error);
        QFETCH(QString, fileName);
        WrittenTestRig rig(43);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        vm.processImage(data);
        QVERIFY(changed.count() >= 1);
        if (!error.isEmpty()) {
            QCOMPARE(vm.errorCode(), std::optional(0));
            QCOMPARE(vm.errorMessage(), std::optional(error));
            QCOMPARE(vm.errorDetail(), std::nullopt);
            QCOMPARE(vm.answerCount(), 0);
            vm.consumeError();
            QCOMPARE(vm.errorCode(), std::nullopt);
            QCOMPARE(vm.errorMessage(), std::nullopt);
            return;
        }
        // The question keeps the image exactly as it came.
        QCOMPARE(vm.writtenQuestionAnswers().value(0).questionImg, data);
        QTRY_COMPARE(rig.sent(kTargetsPath).size(), 1);
        QCOMPARE(rig.sent(kTargetsPath)[0].json().toObject().value("files").toArray().at(0).toObject().value("name").toString(), fileName);
    }

    // What each stream makes of a question's answer, its error slot and the completed count.
    void streamOutcomes_data()
    {
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<int>("completedCount");
        QTest::newRow("process only") << QList<QByteArray>{"{\"process\":\" 只有思路 \"}"} << "只有思路" << -1 << QString() << 1;
        QTest::newRow("refresh ignored") << QList<QByteArray>{"{\"content\":\"甲\"}", "{\"content\":\"乙\",\"refresh\":true}"} << "甲" << -1
                                         << QString() << 1;
        QTest::newRow("low balance") << QList<QByteArray>{"{\"content\":\"开头\"}", "{\"code\":407002,\"msg\":\"余额不足\"}", "{\"content\":\"不再\"}"}
                                     << "开头\n\n余额不足" << 407002 << "余额不足" << 0;
        QTest::newRow("code without text") << QList<QByteArray>{"{\"code\":500123}"}
                                           << "Failed to get answer: Error Err(code: 500123, message: null)" << 500123
                                           << "Failed to get answer: Error Err(code: 500123, message: null)" << 0;
        QTest::newRow("error text") << QList<QByteArray>{"{\"error\":\"model overloaded\"}"} << "model overloaded" << 0
                                    << "model overloaded" << 0;
        QTest::newRow("nothing") << QList<QByteArray>{"{\"finish_reason\":\"stop\"}"} << "未生成答案，请重新截图识别。" << 0
                                 << "未生成答案，请重新截图识别。" << 0;
    }
    void streamOutcomes()
    {
        QFETCH(QList<QByteArray>, events);
        QFETCH(QString, answer);
        QFETCH(int, errorCode);
        QFETCH(QString, errorMessage);
        QFETCH(int, completedCount);
        WrittenTestRig rig(44);
        rig.answers().setWrittenAnswer(events);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        QCOMPARE(vm.writtenQuestionAnswers().value(0).answer, answer);
        if (errorCode < 0) {
            QCOMPARE(vm.errorCode(), std::nullopt);
        } else {
            QCOMPARE(vm.errorCode(), std::optional(errorCode));
            QCOMPARE(vm.errorMessage(), std::optional(errorMessage));
        }
        // The count is written in the background: a second question that completes shows it ran.
        rig.answers().setWrittenAnswer({"{\"content\":\"好\"}"});
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        QTRY_COMPARE(completed(rig.rating.getCompletedWrittenTestCount()), qint64(completedCount + 1));
    }

    // A refusal by the PC: the code, the pairing dropped for a terminal code, and never the token.
    void usedTokenIsRefused()
    {
        WrittenTestRig rig(45);
        const PcRelayServerEndpoint endpoint = rig.startService();
        const QString token = *endpoint.pairingToken;
        rig.connected(endpoint);
        WrittenTestCopilotViewModel other(
            WrittenTestCopilotViewModel::Dependencies{rig.repository, rig.preferences, rig.rating, rig.analytics, rig.api.clock,
                                                      makeWrittenTestPcConnector(rig.api.clock)},
            WrittenTestCopilotViewModel::Setup{endpoint.pairingInfo(), std::nullopt, {}, WrittenTestAlgoProgrammingLang::python});
        // The PC serves one phone: the first leaves so that the token alone decides.
        QVERIFY(completed(rig.vm->disconnectFromPc()).isOk());
        const Result<void> refused = completed(other.connectToPc());
        QVERIFY(refused.isError());
        QCOMPARE(other.pairingErrorCode(), std::optional(QStringLiteral("authentication_failed")));
        QCOMPARE(other.pairingStatus(), WrittenTestPairingStatus::failed);
        QVERIFY(!other.pairing());
        QVERIFY(!refused.errorText().contains(token));
        QVERIFY(!refused.toString().contains(token));
        QCOMPARE(writtenTestRelayErrorMessage(kZh, other.pairingErrorCode()), QStringLiteral("配对验证失败，请从电脑端复制最新配对地址后重试。"));
        const Result<void> again = completed(other.connectToPc());
        QCOMPARE(again.errorAs<Exception>()->message(), QStringLiteral("Network connection URL is not set"));
    }

    // No PC at the address: "connection_failed", and the pairing stays for another try.
    void unreachablePcKeepsThePairing()
    {
        WrittenTestRig rig(46);
        const PcRelayPairingInfo pairing{QStringLiteral("127.0.0.46"), 1, 2, PcRelayWirePurpose::writtenTest, QString(43, QLatin1Char('A'))};
        WrittenTestCopilotViewModel &vm = rig.make(pairing);
        QVERIFY(completed(vm.connectToPc()).isError());
        QCOMPARE(vm.pairingErrorCode(), std::optional(QStringLiteral("connection_failed")));
        QCOMPARE(vm.pairingStatus(), WrittenTestPairingStatus::failed);
        QCOMPARE(vm.pairing(), std::optional(pairing));
        QCOMPARE(rig.analytics.values("interview_action", "result"), QStringList{"failure"});
    }

    void connectWithoutPairing_data()
    {
        QTest::addColumn<bool>("interviewRelay");
        QTest::newRow("none") << false;
        QTest::newRow("interview relay") << true;
    }
    void connectWithoutPairing()
    {
        QFETCH(bool, interviewRelay);
        WrittenTestRig rig(47);
        WrittenTestCopilotViewModel &vm = rig.make(
            interviewRelay ? std::optional(PcRelayPairingInfo{QStringLiteral("127.0.0.47"), 1212, 1, PcRelayWirePurpose::interview, std::nullopt})
                           : std::nullopt);
        QCOMPARE(completed(vm.connectToPc()).errorAs<Exception>()->message(), QStringLiteral("Network connection URL is not set"));
        QCOMPARE(vm.pairingStatus(), WrittenTestPairingStatus::idle);
        QVERIFY(rig.analytics.events.isEmpty());
    }

    // How a screenshot request fails, and the page's text for it.
    void screenshotFailures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("zhText");
        QTest::addColumn<QString>("enText");
        QTest::newRow("capture never ends") << "hang" << "WrittenTestScreenshotRequestFailure.sendFailed"
                                            << "电脑端截图超时，请重试；若持续发生，请重启电脑端转发。"
                                            << "The computer timed out while capturing the screen. Try again; if it continues, restart the desktop relay.";
        QTest::newRow("PC silent after its ack") << "silent" << "WrittenTestScreenshotRequestFailure.timeout"
                                                 << "未收到电脑截图，请确认电脑端转发已启动并允许屏幕录制。"
                                                 << "No screenshot was received. Make sure the desktop relay is running and screen recording is allowed.";
        QTest::newRow("link dropped") << "drop" << "WrittenTestScreenshotRequestFailure.disconnected"
                                      << "与电脑的连接已中断，请重新连接后重试。"
                                      << "The connection to the computer was interrupted. Reconnect and try again.";
        QTest::newRow("PC busy") << "busy" << "WrittenTestScreenshotRequestFailure.sendFailed"
                                 << "电脑端正在处理上一张截图，请稍等片刻后重试。"
                                 << "The computer is already capturing a screenshot. Wait a moment and try again.";
    }
    void screenshotFailures()
    {
        QFETCH(QString, how);
        QFETCH(QString, failure);
        QFETCH(QString, zhText);
        QFETCH(QString, enText);
        WrittenTestRig rig(48);
        rig.screen.hang = how == QLatin1String("hang");
        QList<PcRelayCommand> commands;
        connect(&rig.server, &PcRelayServer::commandReceived, this, [&commands](const PcRelayCommand &c) { commands.append(c); });
        const PcRelayServerEndpoint endpoint = how == QLatin1String("hang") ? rig.startService() : rig.startServer();
        WrittenTestCopilotViewModel &vm = rig.connected(endpoint);
        const auto asked = rig.askScreenshot();
        QTRY_COMPARE(commands.size(), 1);
        QCOMPARE(commands[0].requestId, *vm.pendingScreenshotRequestId());
        if (how == QLatin1String("hang")) {
            rig.api.clock.advance(7s);
        } else if (how == QLatin1String("silent")) {
            rig.api.clock.advance(14'999ms);
            QVERIFY(vm.isScreenshotPending());
            rig.api.clock.advance(1ms);
        } else if (how == QLatin1String("drop")) {
            completed(rig.server.stop());
        } else {
            rig.server.sendError(QStringLiteral("busy"), QStringLiteral("A screenshot request is already in progress"), commands[0].requestId);
        }
        QTRY_VERIFY(asked->done);
        QVERIFY(vm.requestScreenshot().error());
        const std::exception_ptr error = vm.requestScreenshot().result()->error();
        QVERIFY(exceptionText(error).startsWith(QStringLiteral("WrittenTestScreenshotRequestException(") + failure));
        QCOMPARE(writtenTestScreenshotErrorMessage(error, kZh), zhText);
        QCOMPARE(writtenTestScreenshotErrorMessage(error, kEn), enText);
        // A request that failed sets no error of its own on the page.
        QCOMPARE(vm.errorCode(), std::nullopt);
        QVERIFY(!vm.isScreenshotPending());
    }

    // Frames for another request change nothing; an error for none is the page's error.
    void relayFramesOfOtherRequests()
    {
        WrittenTestRig rig(49);
        RawPc pc(loopback(49));
        WrittenTestCopilotViewModel &vm = rig.make(pc.pairing());
        QVERIFY(completed(vm.connectToPc()).isOk());
        // The hello carries the token; the address the phone opened carries none.
        QCOMPARE(QJsonDocument::fromJson(pc.received.value(0).toUtf8()).object().value("token").toString(), QString(43, QLatin1Char('B')));
        QCOMPARE(pc.phone->requestUrl().query(), QString());
        const auto asked = rig.askScreenshot();
        QTRY_COMPARE(pc.received.size(), 2);
        const QString requestId = pc.lastRequestId();
        QCOMPARE(requestId, *vm.pendingScreenshotRequestId());
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        pc.send(PcRelayCodec::encodeScreenshotMessage(pngBase64(), QStringLiteral("someone-else"), QStringLiteral("screenshot")));
        pc.send(PcRelayCodec::encodeError(QStringLiteral("busy"), QStringLiteral("other"), QStringLiteral("someone-else")));
        pc.send(PcRelayCodec::encodeError(QStringLiteral("desktop_screenshot_no_display"), QStringLiteral("No display")));
        QTRY_COMPARE(vm.errorCode(), std::optional(-10002));
        QCOMPARE(vm.errorMessage(), std::optional(QStringLiteral("No display")));
        QCOMPARE(vm.errorDetail(), std::optional(QStringLiteral("desktop_screenshot_no_display")));
        QVERIFY(vm.isScreenshotPending());
        QCOMPARE(vm.getLatestScreenshotData(), std::nullopt);
        QCOMPARE(changed.count(), 1);
        pc.send(PcRelayCodec::encodeScreenshotMessage(pngBase64(), requestId, QStringLiteral("screenshot")));
        QTRY_VERIFY(asked->done);
        QVERIFY(vm.requestScreenshot().completed());
        QVERIFY(vm.getLatestScreenshotData().has_value());
    }

    // A ready of another protocol is refused as a mismatch, and that pairing is not tried again.
    void readyOfAnotherProtocol()
    {
        WrittenTestRig rig(57);
        QWebSocketServer pc(QStringLiteral("old pc"), QWebSocketServer::NonSecureMode);
        QVERIFY(pc.listen(loopback(57), 0));
        connect(&pc, &QWebSocketServer::newConnection, this, [&pc] {
            QWebSocket *socket = pc.nextPendingConnection();
            socket->setParent(&pc); // handed over without a parent
            connect(socket, &QWebSocket::textMessageReceived, socket, [socket] {
                socket->sendTextMessage(QString::fromUtf8(PcRelayCodec::encodeReady(1, PcRelayWirePurpose::interview)));
            });
        });
        WrittenTestCopilotViewModel &vm = rig.make(PcRelayPairingInfo{loopback(57).toString(), int(pc.serverPort()), 2,
                                                                      PcRelayWirePurpose::writtenTest, QString(43, QLatin1Char('C'))});
        QVERIFY(completed(vm.connectToPc()).isError());
        QCOMPARE(vm.pairingErrorCode(), std::optional(QStringLiteral("protocol_mismatch")));
        QVERIFY(!vm.pairing());
    }

    // The link ends while nothing is awaited: the page learns it as -10001.
    void droppedLinkWhileIdle()
    {
        WrittenTestRig rig(50);
        WrittenTestCopilotViewModel &vm = rig.connected(rig.startServer());
        completed(rig.server.stop());
        QTRY_VERIFY(!vm.isConnected());
        QCOMPARE(vm.errorCode(), std::optional(-10001));
        QCOMPARE(vm.pairingErrorCode(), std::optional(QStringLiteral("connection_lost")));
        QCOMPARE(vm.pairingStatus(), WrittenTestPairingStatus::failed);
        QVERIFY(vm.endpoint().has_value());
        // The used pairing is gone: a new one must be scanned.
        QCOMPARE(completed(vm.connectToPc()).errorAs<Exception>()->message(), QStringLiteral("Network connection URL is not set"));
    }

    void disconnectEndsTheLink()
    {
        WrittenTestRig rig(51);
        QSignalSpy phone(&rig.server, &PcRelayServer::clientConnectedChanged);
        WrittenTestCopilotViewModel &vm = rig.connected(rig.startServer());
        QTRY_COMPARE(phone.count(), 1);
        QVERIFY(completed(vm.disconnectFromPc()).isOk());
        QCOMPARE(vm.pairingStatus(), WrittenTestPairingStatus::idle);
        QVERIFY(!vm.endpoint());
        QTRY_COMPARE(phone.count(), 2);
        QCOMPARE(phone.at(1).at(0).toBool(), false);
        QCOMPARE(vm.errorCode(), std::nullopt);
    }

    // Disposal stops the answers that still stream (they spend points) and the link to the PC.
    void disposalStopsStreamsAndLink()
    {
        WrittenTestRig rig(52);
        rig.answers().setHoldWrittenAnswer(true);
        QSignalSpy phone(&rig.server, &PcRelayServer::clientConnectedChanged);
        WrittenTestCopilotViewModel &vm = rig.connected(rig.startServer());
        vm.processImage(pngBase64());
        vm.processImage(pngBase64());
        QTRY_COMPARE(rig.sent(kAnswerPath).size(), 2);
        QCOMPARE(vm.activeAnswerStreams(), 2);
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        vm.dispose();
        QCOMPARE(vm.activeAnswerStreams(), 0);
        QTRY_COMPARE(phone.count(), 2);
        QCOMPARE(changed.count(), 0);
        // A disposed view model takes no more questions: each would spend points.
        vm.processImage(pngBase64());
        QCOMPARE(vm.answerCount(), 2);
        QCOMPARE(vm.activeAnswerStreams(), 0);
        QCOMPARE(changed.count(), 0);
    }

    // The page goes (its view model disposed, or destroyed with it) while the PC's ready is on its
    // way: the link that then opens has nobody to use it, and is closed.
    void aLinkThatOpensAfterItsPageWentIsClosed_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("disposed") << false;
        QTest::newRow("destroyed") << true;
    }
    void aLinkThatOpensAfterItsPageWentIsClosed()
    {
        QFETCH(bool, destroyed);
        WrittenTestRig rig(91);
        RawPc pc(loopback(91));
        pc.holdReady = true;
        WrittenTestCopilotViewModel &vm = rig.make(pc.pairing());
        const auto connecting = launch(vm.connectToPc());
        QTRY_COMPARE(pc.received.size(), 1);
        QVERIFY(vm.isConnecting());
        if (destroyed) {
            rig.vm.reset();
        } else {
            vm.dispose();
        }
        pc.sendReady();
        QTRY_VERIFY(connecting->done);
        QTRY_VERIFY(!pc.phone || pc.phone->state() == QAbstractSocket::UnconnectedState);
        if (!destroyed) {
            QVERIFY(!vm.isConnecting());
            QVERIFY(!vm.isConnected());
        }
    }

    void balance()
    {
        WrittenTestRig rig(53);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        QVERIFY(!vm.hasBalance());
        completed(vm.getUserBalance().execute());
        QVERIFY(vm.hasBalance());
        QCOMPARE(vm.balance(), qint64(150));
        WrittenTestRig broken(54);
        broken.api.cloud.area<FakeUserCloud>().setProfileData(QJsonValue(QStringLiteral("not a profile")));
        WrittenTestCopilotViewModel &other = broken.make(std::nullopt);
        completed(other.getUserBalance().execute());
        QVERIFY(other.getUserBalance().error());
        QVERIFY(!other.hasBalance());
    }

    // The instruction list: which one is current after each change, the order, what is saved.
    void instructions()
    {
        WrittenTestRig rig(55);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        const SimpleWrittenTestQuestionInstruction a{QStringLiteral("甲"), QStringLiteral("一")};
        const SimpleWrittenTestQuestionInstruction b{QStringLiteral("乙"), QStringLiteral("二")};
        const SimpleWrittenTestQuestionInstruction c{QStringLiteral("丙"), QStringLiteral("三")};
        QCOMPARE(completed(vm.addSimpleWrittenTestQuestionInstruction(a)).value(), true);
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::optional(a));
        completed(vm.addSimpleWrittenTestQuestionInstruction(b));
        completed(vm.addSimpleWrittenTestQuestionInstruction(c));
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::optional(a));
        // Editing moves the entry to the end; the one in use stays in use as edited.
        const SimpleWrittenTestQuestionInstruction a2{QStringLiteral("甲"), QStringLiteral("一改")};
        completed(vm.updateSimpleWrittenTestQuestionInstruction(a, a2));
        QCOMPARE(vm.simpleWrittenTestQuestionInstructions(), (QList{b, c, a2}));
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::optional(a2));
        completed(vm.removeSimpleWrittenTestQuestionInstruction(a2));
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::optional(b));
        QCOMPARE(completed(rig.preferences.getSimpleWrittenTestQuestionInstructions()).value(), (QList{b, c}));
        completed(vm.removeSimpleWrittenTestQuestionInstruction(b));
        completed(vm.removeSimpleWrittenTestQuestionInstruction(c));
        QCOMPARE(vm.currentSimpleWrittenQuestionInstruction(), std::nullopt);

        // A failed save: the error comes back, the change stays, and the screens are told of it
        // (they must show the list that choosing, editing and removing act on).
        rig.store.failWrites = true;
        QSignalSpy changed(&vm, &WrittenTestCopilotViewModel::changed);
        const Result<bool> failed = completed(vm.addSimpleWrittenTestQuestionInstruction({QString(), QString()}));
        QVERIFY(failed.isError());
        QCOMPARE(vm.simpleWrittenTestQuestionInstructions().size(), 1);
        QCOMPARE(changed.count(), 1);
        const SimpleWrittenTestQuestionInstruction d{QStringLiteral("丁"), QStringLiteral("四")};
        QVERIFY(completed(vm.updateSimpleWrittenTestQuestionInstruction({QString(), QString()}, d)).isError());
        QCOMPARE(vm.simpleWrittenTestQuestionInstructions(), QList{d});
        QCOMPARE(changed.count(), 2);
        QVERIFY(completed(vm.removeSimpleWrittenTestQuestionInstruction(d)).isError());
        QCOMPARE(vm.simpleWrittenTestQuestionInstructions(), QList<SimpleWrittenTestQuestionInstruction>{});
        QCOMPARE(changed.count(), 3);
    }

    // An answer stream that fails on its way (the connection dropped in the middle of the answer)
    // on an open page: the question keeps what came and shows the failure after it and in the
    // page's error slot; it is not counted as a completed written test.
    void aFailedAnswerStreamFailsTheQuestion()
    {
        WrittenTestRig rig(84);
        rig.answers().setWrittenAnswer({"{\"content\":\"开头\"}"});
        rig.answers().setHoldWrittenAnswer(true);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.writtenQuestionAnswers().value(0).answer, QStringLiteral("开头"));
        Exchange *answer = nullptr;
        for (Exchange *exchange : rig.api.cloud.findChildren<Exchange *>()) {
            if (exchange->request().path == kAnswerPath && exchange->isConnected()) {
                answer = exchange;
            }
        }
        QVERIFY(answer);
        answer->drop();
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        const QString shown = vm.writtenQuestionAnswers().value(0).answer;
        QVERIFY2(shown.startsWith(QStringLiteral("开头\n\nAn Error occured: ")), qPrintable(shown));
        QCOMPARE(vm.errorCode(), std::optional(0));
        QCOMPARE(vm.errorMessage(), std::optional(shown.mid(4)));
        // Not completed: the next answer that completes is the first one counted.
        rig.answers().setHoldWrittenAnswer(false);
        rig.answers().setWrittenAnswer({"{\"content\":\"好\"}"});
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        QTRY_COMPARE(completed(rig.rating.getCompletedWrittenTestCount()), qint64(1));
    }

    // An answer stream that ends without any text is a failed answer with the text to try again,
    // in the page's language: never a question waiting for ever, never counted as completed.
    void emptyAnswerFails_data()
    {
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("text");
        QTest::newRow("no message") << QList<QByteArray>{} << true << "未生成答案，请重新截图识别。";
        QTest::newRow("blank texts") << QList<QByteArray>{"{\"process\":\"  \"}", "{\"content\":\"\\n \"}"} << true
                                     << "未生成答案，请重新截图识别。";
        QTest::newRow("english") << QList<QByteArray>{"{\"finish_reason\":\"stop\"}"} << false
                                 << "No answer was generated. Take the screenshot again.";
    }
    void emptyAnswerFails()
    {
        QFETCH(QList<QByteArray>, events);
        QFETCH(bool, chinese);
        QFETCH(QString, text);
        WrittenTestRig rig(58);
        rig.chinese = chinese;
        rig.answers().setWrittenAnswer(events);
        WrittenTestCopilotViewModel &vm = rig.make(std::nullopt);
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        QCOMPARE(vm.writtenQuestionAnswers().value(0).answer, text);
        QCOMPARE(vm.errorCode(), std::optional(0));
        QCOMPARE(vm.errorMessage(), std::optional(text));
        QCOMPARE(vm.errorDetail(), std::nullopt);
        // Not completed: the next answer that completes is the first one counted.
        rig.answers().setWrittenAnswer({"{\"content\":\"好\"}"});
        vm.processImage(pngBase64());
        QTRY_COMPARE(vm.activeAnswerStreams(), 0);
        QTRY_COMPARE(completed(rig.rating.getCompletedWrittenTestCount()), qint64(1));
    }

    // Made with what was saved: the instructions (the first in use) and the language.
    void createdWithSavedSettings()
    {
        WrittenTestRig rig(56);
        const SimpleWrittenTestQuestionInstruction a{QStringLiteral("甲"), QStringLiteral("一")};
        completed(rig.preferences.saveSimpleWrittenTestQuestionInstructions({a}));
        completed(rig.preferences.saveAlgoProgrammingLang(WrittenTestAlgoProgrammingLang::golang));
        std::unique_ptr<WrittenTestCopilotViewModel> vm = completed(WrittenTestCopilotViewModel::create(
            {rig.repository, rig.preferences, rig.rating, rig.analytics, rig.api.clock, makeWrittenTestPcConnector(rig.api.clock)},
            std::nullopt, std::nullopt));
        QCOMPARE(vm->simpleWrittenTestQuestionInstructions(), QList{a});
        QCOMPARE(vm->currentSimpleWrittenQuestionInstruction(), std::optional(a));
        QCOMPARE(vm->algoProgrammingLang(), WrittenTestAlgoProgrammingLang::golang);
        vm->setAlgoProgrammingLang(WrittenTestAlgoProgrammingLang::java);
        QTRY_COMPARE(rig.store.getString(InterviewSharedPreferencesRepository::algoProgrammingLangKey),
                     std::optional(QStringLiteral("WrittenTestAlgoProgrammingLang.java")));
    }

    void relayTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("zhText");
        QTest::addColumn<QString>("enText");
        QTest::newRow("display missing") << "desktop_screenshot_display_missing" << "电脑端未检测到可截图的显示器，请连接或唤醒显示器后重试。"
                                         << "The computer cannot find an active display to capture. Connect or wake a display, then try again.";
        QTest::newRow("expired") << "pairing_expired" << "配对地址已过期，请从电脑端复制新的配对地址。"
                                 << "This pairing address has expired. Copy a new pairing address from the computer.";
        QTest::newRow("unknown") << "no_such_code"
                                 << "请确认手机和电脑在同一可信局域网、电脑端转发已启动，并在系统防火墙提示中允许砺言访问；访客网络或 VPN 隔离可能导致连接失败。"
                                 << "Make sure the phone and computer are on the same trusted local network, the desktop relay is running, and 砺言 is "
                                    "allowed through the system firewall. Guest networks or VPN isolation can block the connection.";
    }
    void relayTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, zhText);
        QFETCH(QString, enText);
        QCOMPARE(writtenTestRelayErrorMessage(kZh, code), zhText);
        QCOMPARE(writtenTestRelayErrorMessage(kEn, code), enText);
    }
};

VQ_TEST_GUILESS_MAIN(TstWrittenTestViewModel)
#include "tst_written_test_view_model.moc"
