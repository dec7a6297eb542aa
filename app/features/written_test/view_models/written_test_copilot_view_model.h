#pragma once

#include "written_question_answer_list_model.h"
#include "written_test_types.h"
#include "written_test/data/written_test_pc_connector.h"

#include "interview/domain/simple_written_test_question_instruction.h"
#include "interview/domain/written_test.h"
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_pairing_info.h"
#include "api/stream_response.h"
#include "utils/command.h"
#include "utils/result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppAnalyticsService;
class AppTimer;
class Clock;
class InterviewRepository;
class InterviewSharedPreferencesRepository;
class OneShotCompletion;
class UserRatingRepository;

// The phone's side of a written test: the link to the PC's written-test relay, the screenshots it
// asks the PC for, each screenshot made a question whose answer streams in from the cloud, and the
// session's settings (mode, programming language, instructions for general questions, cropping).
// Every change notifies (`changed`) until the view model is disposed.
class WrittenTestCopilotViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with the pairing by the written-test entry")

    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY changed)
    Q_PROPERTY(bool screenshotPending READ isScreenshotPending NOTIFY changed)
    // 0 simple (the general mode), 1 algorithm.
    Q_PROPERTY(int mode READ modeIndex NOTIFY changed)
    // 0 python, 1 java, 2 cpp, 3 javascript, 4 golang.
    Q_PROPERTY(int algoProgrammingLang READ algoProgrammingLangIndex NOTIFY changed)
    Q_PROPERTY(bool enableImageCropping READ enableImageCropping NOTIFY changed)
    // [{name, description}] in list order.
    Q_PROPERTY(QVariantList instructions READ instructionsVariant NOTIFY changed)
    Q_PROPERTY(bool hasCurrentInstruction READ hasCurrentInstruction NOTIFY changed)
    Q_PROPERTY(QString currentInstructionName READ currentInstructionName NOTIFY changed)
    Q_PROPERTY(QString currentInstructionDescription READ currentInstructionDescription NOTIFY changed)
    Q_PROPERTY(vq::WrittenQuestionAnswerListModel *answers READ answerModel CONSTANT)
    Q_PROPERTY(int answerCount READ answerCount NOTIFY changed)
    Q_PROPERTY(int currentQuestionIndex READ currentQuestionIndex WRITE setCurrentQuestionIndex NOTIFY currentQuestionIndexChanged)

public:
    struct Dependencies {
        InterviewRepository &repository;
        InterviewSharedPreferencesRepository &preferences;
        UserRatingRepository &rating;
        AppAnalyticsService &analytics;
        Clock &clock;
        WrittenTestPcConnector connector;
        // The language of the texts the view model writes itself (Chinese unless it says no).
        std::function<bool()> chinese;
    };
    // What the session starts with: the pairing (and how it reached the phone), and the saved
    // instructions and programming language.
    struct Setup {
        std::optional<PcRelayPairingInfo> pairing;
        std::optional<QString> pairingSource;
        QList<SimpleWrittenTestQuestionInstruction> instructions;
        WrittenTestAlgoProgrammingLang algoProgrammingLang = WrittenTestAlgoProgrammingLang::python;
    };

    // How long the PC has to send the screenshot of a request.
    static constexpr std::chrono::milliseconds screenshotTimeout{15'000};
    // How long a disconnection waits for the relay link to close.
    static constexpr std::chrono::milliseconds disconnectLimit{1'000};
    static constexpr int lostConnectionCode = -10001;
    static constexpr int relayErrorCode = -10002;

    WrittenTestCopilotViewModel(Dependencies dependencies, Setup setup, QObject *parent = nullptr);
    ~WrittenTestCopilotViewModel() override;

    // A view model whose instructions and programming language are those saved (a failed read
    // leaves the list empty and Python chosen).
    static QCoro::Task<std::unique_ptr<WrittenTestCopilotViewModel>> create(Dependencies dependencies,
                                                                             std::optional<PcRelayPairingInfo> pairing,
                                                                             std::optional<QString> pairingSource);

    // ---- Connection ----
    QCoro::Task<Result<void>> connectToPc();
    QCoro::Task<Result<void>> disconnectFromPc();
    [[nodiscard]] PcRelayClient *pcRelayClient() const { return m_client.get(); }
    [[nodiscard]] bool isConnected() const { return bool(m_client); }
    [[nodiscard]] bool isConnecting() const { return m_connecting; }
    [[nodiscard]] WrittenTestPairingStatus pairingStatus() const { return m_pairingStatus; }
    [[nodiscard]] const std::optional<QString> &pairingErrorCode() const { return m_pairingErrorCode; }
    [[nodiscard]] const std::optional<PcRelayPairingInfo> &pairing() const { return m_pairing; }
    // The PC's host and port, kept after the token has been used.
    [[nodiscard]] const std::optional<std::pair<QString, int>> &endpoint() const { return m_endpoint; }
    [[nodiscard]] bool isScreenshotPending() const { return bool(m_pending); }
    [[nodiscard]] std::optional<QString> pendingScreenshotRequestId() const;

    // Asks the PC for a screenshot of its screen; completes with the screenshot's arrival or the
    // request's failure (WrittenTestScreenshotRequestException).
    [[nodiscard]] Command0<void> &requestScreenshot() { return *m_requestScreenshot; }
    // Loads the points balance into balance().
    [[nodiscard]] Command0<qint64> &getUserBalance() { return *m_getUserBalance; }
    [[nodiscard]] qint64 balance() const { return m_balance; }
    // Whether a balance has ever loaded (a failed load leaves balance() unknown, not 0).
    [[nodiscard]] bool hasBalance() const { return m_balanceLoaded; }

    // The newest screenshot not taken yet, as a data URL; taking it clears it.
    std::optional<QString> getLatestScreenshotData();

    // ---- Questions ----
    // Makes a question of a screenshot (a data URL or bare Base64 text) and starts its answer.
    void processImage(const QString &data);
    [[nodiscard]] QList<WrittenQuestionAnswer> writtenQuestionAnswers() const { return m_answers.answers(); }
    [[nodiscard]] WrittenQuestionAnswerListModel *answerModel() { return &m_answers; }
    [[nodiscard]] int answerCount() const { return m_answers.count(); }
    [[nodiscard]] int currentQuestionIndex() const { return m_currentQuestionIndex; }
    void setCurrentQuestionIndex(int index);
    // How many answer streams run.
    [[nodiscard]] int activeAnswerStreams() const { return int(m_streams.size()); }

    // ---- Error slot ----
    [[nodiscard]] const std::optional<int> &errorCode() const { return m_errorCode; }
    [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    [[nodiscard]] const std::optional<QString> &errorDetail() const { return m_errorDetail; }
    void consumeError();

    // ---- Settings ----
    [[nodiscard]] WrittenTestRequestQuestionType mode() const { return m_mode; }
    void setMode(WrittenTestRequestQuestionType mode);
    [[nodiscard]] WrittenTestAlgoProgrammingLang algoProgrammingLang() const { return m_lang; }
    // Also saved in the interview preferences (not awaited).
    void setAlgoProgrammingLang(WrittenTestAlgoProgrammingLang lang);
    [[nodiscard]] bool enableImageCropping() const { return m_cropping; }
    void setEnableImageCropping(bool enabled);
    [[nodiscard]] const QList<SimpleWrittenTestQuestionInstruction> &simpleWrittenTestQuestionInstructions() const { return m_instructions; }
    [[nodiscard]] const std::optional<SimpleWrittenTestQuestionInstruction> &currentSimpleWrittenQuestionInstruction() const
    {
        return m_currentInstruction;
    }
    void setCurrentSimpleWrittenQuestionInstruction(std::optional<SimpleWrittenTestQuestionInstruction> instruction);
    // Each changes the list, saves it whole, notifies and gives ok(true), or the save's error (the
    // change stays in memory, and is notified all the same).
    QCoro::Task<Result<bool>> addSimpleWrittenTestQuestionInstruction(SimpleWrittenTestQuestionInstruction instruction);
    QCoro::Task<Result<bool>> removeSimpleWrittenTestQuestionInstruction(SimpleWrittenTestQuestionInstruction instruction);
    QCoro::Task<Result<bool>> updateSimpleWrittenTestQuestionInstruction(SimpleWrittenTestQuestionInstruction oldValue,
                                                                        SimpleWrittenTestQuestionInstruction newValue);

    // QML's forms of the settings.
    [[nodiscard]] int modeIndex() const { return m_mode == WrittenTestRequestQuestionType::algorithm ? 1 : 0; }
    [[nodiscard]] int algoProgrammingLangIndex() const { return int(m_lang); }
    [[nodiscard]] QVariantList instructionsVariant() const;
    [[nodiscard]] bool hasCurrentInstruction() const { return m_currentInstruction.has_value(); }
    [[nodiscard]] QString currentInstructionName() const { return m_currentInstruction ? m_currentInstruction->name : QString(); }
    [[nodiscard]] QString currentInstructionDescription() const
    {
        return m_currentInstruction ? m_currentInstruction->description : QString();
    }

    // Stops everything that runs: the answer streams (they spend points), the relay link and the
    // screenshot timer. Later changes notify nobody.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();
    void currentQuestionIndexChanged();

private:
    struct PendingScreenshot {
        QString requestId;
        std::shared_ptr<OneShotCompletion> completion;
        std::unique_ptr<AppTimer> timer;
    };
    struct Question {
        QString id;
        QString process;
        QString content;
        bool failed = false;
    };
    // One running answer stream; closing it stops the stream and the request at its source.
    struct ManagedAnswerStream {
        Stream<StreamMessage> stream;
        std::function<void()> cancel;
        bool closing = false;
        void close();
    };

    void notifyListeners();
    void listenTo(const std::shared_ptr<PcRelayClient> &client);
    void handleEvent(PcRelayClient *client, const PcRelayEvent &event);
    void handleTerminated(PcRelayClient *client, const QString &cause);
    void clearPairingKeepingEndpoint();
    // Stops listening to `client` (at once: no handler runs after this) and drops the subscription.
    void dropSubscription(PcRelayClient *client);
    void completeScreenshotRequest(std::exception_ptr failure, bool notify = true);
    QCoro::Task<Result<void>> sendScreenshotRequest();
    QCoro::Task<Result<qint64>> loadBalance();
    void setError(int code, std::optional<QString> message, std::optional<QString> detail);
    void startAnswer(const QString &questionId, WrittenTestRequest request);
    void onStreamMessage(const QString &questionId, const StreamMessage &message);
    void onStreamError(const QString &questionId, const std::exception_ptr &error);
    void onStreamDone(const QString &questionId);
    void failQuestion(const QString &questionId, int code, const QString &message);
    void closeStream(const QString &questionId);
    void refreshAnswer(const QString &questionId);
    Question *question(const QString &questionId);
    int rowOf(const QString &questionId) const;
    void recordOneCompletedWrittenTest();
    QCoro::Task<Result<bool>> saveInstructions();
    void trackConnect(const QString &action, const std::optional<QString> &result);

    Dependencies m_deps;
    // Connection.
    std::optional<PcRelayPairingInfo> m_pairing;
    std::optional<QString> m_pairingSource;
    std::optional<std::pair<QString, int>> m_endpoint;
    WrittenTestPairingStatus m_pairingStatus = WrittenTestPairingStatus::idle;
    std::optional<QString> m_pairingErrorCode;
    std::shared_ptr<PcRelayClient> m_client;
    std::unique_ptr<QObject> m_subscription;
    bool m_connecting = false;
    bool m_disposed = false;
    std::unique_ptr<PendingScreenshot> m_pending;
    std::optional<QString> m_latestScreenshot;
    // Questions.
    WrittenQuestionAnswerListModel m_answers;
    QList<Question> m_questions;
    QHash<QString, std::shared_ptr<ManagedAnswerStream>> m_streams;
    int m_currentQuestionIndex = -1;
    // Error slot.
    std::optional<int> m_errorCode;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_errorDetail;
    // Settings.
    WrittenTestRequestQuestionType m_mode = WrittenTestRequestQuestionType::simple;
    WrittenTestAlgoProgrammingLang m_lang = WrittenTestAlgoProgrammingLang::python;
    bool m_cropping = false;
    QList<SimpleWrittenTestQuestionInstruction> m_instructions;
    std::optional<SimpleWrittenTestQuestionInstruction> m_currentInstruction;
    // Commands.
    std::unique_ptr<Command0<void>> m_requestScreenshot;
    std::unique_ptr<Command0<qint64>> m_getUserBalance;
    qint64 m_balance = 0;
    bool m_balanceLoaded = false;
};

} // namespace vq
