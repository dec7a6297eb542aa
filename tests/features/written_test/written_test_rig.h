#pragma once

// A written-test view model over the PC's written-test relay on loopback (the desktop relay service
// with a scripted screen, or the bare server when a test plays the PC) and the fake cloud.
#include "interview_session_rig.h"

#include "account/api/user_api.h"
#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"
#include "interview/data/interview_shared_preferences_repository.h"
#include "pc_relay/server/pc_relay_server.h"
#include "pc_relay/service/desktop_pc_relay_service.h"
#include "updates/review/user_rating_repository.h"
#include "written_test/view_models/written_test_copilot_view_model.h"
#include "written_test/view_models/written_test_messages.h"

#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_user.h"

#include <QBuffer>
#include <QImage>
#include <QWebSocket>
#include <QWebSocketServer>

namespace vq::test {

using namespace std::chrono_literals;

inline const AppLocalizations kZh = AppLocalizations::load(QStringLiteral("zh"));
inline const AppLocalizations kEn = AppLocalizations::load(QStringLiteral("en"));

inline QHostAddress loopback(int n)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

inline QString pngBase64()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Screenshots answered at once, or never while `hang`.
class ScriptedPcScreen final : public DesktopScreenshotClient
{
public:
    bool hang = false;
    std::unique_ptr<detail::SignalRace> never = std::make_unique<detail::SignalRace>();
    QCoro::Task<std::optional<QString>> capturePrimaryDisplay() override
    {
        if (hang) {
            co_await waitForSignalOrDestroyed(never.get(), &detail::SignalRace::finished);
        }
        co_return std::optional<QString>(QStringLiteral("data:image/png;base64,") + pngBase64());
    }
    QCoro::Task<DesktopScreenshotPermissionStatus> checkPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
    QCoro::Task<DesktopScreenshotPermissionStatus> requestPermissions() override { co_return DesktopScreenshotPermissionStatus{true}; }
};

struct WrittenTestRig {
    explicit WrittenTestRig(int host)
        : address(loopback(host))
    {
        api.signIn();
        api.cloud.area<FakeUserCloud>().setProfileData(QJsonObject{{"point", 150}});
    }
    ~WrittenTestRig()
    {
        vm.reset();
        (void)complete(awaiting::asBool(service.dispose()));
    }

    // The PC's written-test relay with its screen capture.
    PcRelayServerEndpoint startService()
    {
        auto started = complete(service.start(address, false));
        if (!started.value) {
            qFatal("the relay did not start");
        }
        return *started.value;
    }
    // The bare relay: the test plays the PC (the server acknowledges every command itself).
    PcRelayServerEndpoint startServer()
    {
        auto started = complete(server.start(address, PcRelayWirePurpose::writtenTest));
        if (!started.value) {
            qFatal("the relay did not start");
        }
        return *started.value;
    }

    WrittenTestCopilotViewModel &make(std::optional<PcRelayPairingInfo> pairing, QList<SimpleWrittenTestQuestionInstruction> instructions = {})
    {
        vm = std::make_unique<WrittenTestCopilotViewModel>(
            WrittenTestCopilotViewModel::Dependencies{repository, preferences, rating, analytics, api.clock, makeWrittenTestPcConnector(api.clock),
                                                      [this] { return chinese; }},
            WrittenTestCopilotViewModel::Setup{std::move(pairing), QStringLiteral("qr"), std::move(instructions),
                                               WrittenTestAlgoProgrammingLang::cpp});
        return *vm;
    }
    WrittenTestCopilotViewModel &connected(const PcRelayServerEndpoint &endpoint)
    {
        make(endpoint.pairingInfo());
        const auto result = completed(vm->connectToPc());
        if (result.isError()) {
            qFatal("no connection: %s", qPrintable(result.errorText()));
        }
        return *vm;
    }
    // Runs the screenshot command to its end, moving the clock while it waits when asked.
    std::shared_ptr<Completion<bool>> askScreenshot() { return launch(vm->requestScreenshot().execute()); }
    FakeKnowledgeBaseCloud &answers() { return api.cloud.area<FakeKnowledgeBaseCloud>(); }
    QList<RecordedRequest> sent(const QString &path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : api.cloud.requests()) {
            if (r.path == path) {
                out.append(r);
            }
        }
        return out;
    }

    QHostAddress address;
    // The language of the view model's own texts.
    bool chinese = true;
    ApiRig api;
    InterviewApiImpl interviewApi{*api.client};
    InterviewRepositoryImpl repository{interviewApi, ApiOrigin::parse(api.cloud.origin()), api.preferences, api.clock};
    InMemoryPreferencesStore store;
    InterviewSharedPreferencesRepository preferences{store};
    UserApiImpl userApi{*api.client};
    UserRatingRepository rating{store, userApi};
    RecordedAnalytics analytics;
    PcRelayServer server{PcRelayServerDependencies{api.clock, systemRelayRandomBytes(), [] { return QList<RelayNetworkInterface>{}; }}};
    ScriptedAudioSource audio;
    ScriptedPcScreen screen;
    DesktopPcRelayService service{server, audio, screen, api.clock};
    std::unique_ptr<WrittenTestCopilotViewModel> vm;
};

// A PC written by hand: answers the hello with ready and then sends whatever frames the test asks
// for (the relay server itself sends only frames that belong to the request in flight).
struct RawPc {
    explicit RawPc(const QHostAddress &address)
    {
        server.listen(address, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            QWebSocket *socket = server.nextPendingConnection();
            // The server hands the socket over without a parent: the server keeps it from here.
            socket->setParent(&server);
            phone = socket;
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString &text) {
                received.append(text);
                if (received.size() == 1 && !holdReady) {
                    sendReady();
                }
            });
        });
    }
    [[nodiscard]] PcRelayPairingInfo pairing() const
    {
        return {server.serverAddress().toString(), int(server.serverPort()), 2, PcRelayWirePurpose::writtenTest,
                QString(43, QLatin1Char('B'))};
    }
    // The answer to the hello (sent at once unless `holdReady`).
    void sendReady() { send(PcRelayCodec::encodeReady(2, PcRelayWirePurpose::writtenTest)); }
    void send(const QByteArray &frame)
    {
        if (phone) {
            phone->sendTextMessage(QString::fromUtf8(frame));
        }
    }
    // The request id of the last command the phone sent.
    [[nodiscard]] QString lastRequestId() const
    {
        return QJsonDocument::fromJson(received.value(received.size() - 1).toUtf8()).object().value(QStringLiteral("request_id")).toString();
    }

    QWebSocketServer server{QStringLiteral("raw pc"), QWebSocketServer::NonSecureMode};
    QPointer<QWebSocket> phone;
    QStringList received;
    // While set, the hello waits for sendReady().
    bool holdReady = false;
};

inline const QString kAnswerPath = QStringLiteral("/api/interview/written_exam_question/v3");
inline const QString kTargetsPath = QStringLiteral("/api/interview/written_exam_question/v3/image_uploads");

} // namespace vq::test
