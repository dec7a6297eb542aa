#include "written_test_copilot_view_model.h"

#include "written_test/written_test_logging.h"

#include "analytics/app_analytics_service.h"
#include "interview/data/interview_repository.h"
#include "interview/data/interview_shared_preferences_repository.h"
#include "updates/review/user_rating_repository.h"
#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QUuid>
#include <QVariantMap>

namespace vq {

namespace {

const QString kNotSet = QStringLiteral("Network connection URL is not set");
const QString kDisposed = QStringLiteral("Written test session was disposed");

bool isTerminalPairingCode(const QString &code)
{
    return code == QLatin1String("pairing_expired") || code == QLatin1String("authentication_failed")
        || code == QLatin1String("protocol_mismatch") || code == QLatin1String("secure_pairing_required");
}

QString modeName(WrittenTestRequestQuestionType mode)
{
    return mode == WrittenTestRequestQuestionType::algorithm ? QStringLiteral("algorithm") : QStringLiteral("simple");
}

// Clean-up whose outcome does not matter: its failure is only logged.
QCoro::Task<void> ignoreCleanup(QCoro::Task<void> task)
{
    try {
        co_await std::move(task); // no object to guard: the task owns what it cleans up
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        qCDebug(lcWrittenTest).noquote() << "Ignored cleanup error:" << exceptionText(std::current_exception());
    }
}

QCoro::Task<void> closeClient(std::shared_ptr<PcRelayClient> client)
{
    co_return co_await client->close();
}

QCoro::Task<bool> closedClient(std::shared_ptr<PcRelayClient> client)
{
    co_await client->close(); // no object to guard: the task holds the client it closes
    co_return true;
}

// Closes a connection that nobody is left to use.
void closeUnused(const Result<std::shared_ptr<PcRelayClient>> &connected, const char *what)
{
    if (connected.isOk()) {
        startDetached(ignoreCleanup(closeClient(connected.value())), what);
    }
}

QByteArray base64Strict(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.contains(QChar(0xFFFD))) {
        throw FormatException(QStringLiteral("Invalid base64 data"), text.left(32));
    }
    return decoded.decoded;
}

// A screenshot's bytes and format: a data URL of a supported image type, or bare Base64 of a PNG.
WrittenTestQuestionImage writtenTestQuestionImageFromData(const QString &data)
{
    const QString text = data.trimmed();
    if (text.startsWith(QLatin1String("data:"))) {
        const qsizetype marker = text.indexOf(QLatin1String(";base64,"));
        if (marker <= 5) {
            throw FormatException(QStringLiteral("invalid image data"));
        }
        QString type = text.mid(5, marker - 5).toLower().trimmed();
        type = type.section(QLatin1Char(';'), 0, 0);
        WrittenTestQuestionImageFormat format;
        if (type == QLatin1String("image/png")) {
            format = WrittenTestQuestionImageFormat::png;
        } else if (type == QLatin1String("image/jpeg") || type == QLatin1String("image/jpg")) {
            format = WrittenTestQuestionImageFormat::jpeg;
        } else if (type == QLatin1String("image/webp")) {
            format = WrittenTestQuestionImageFormat::webp;
        } else if (type == QLatin1String("image/gif")) {
            format = WrittenTestQuestionImageFormat::gif;
        } else {
            throw FormatException(QStringLiteral("unsupported image type"));
        }
        return {base64Strict(text.mid(marker + 8)), format};
    }
    return {base64Strict(text), WrittenTestQuestionImageFormat::png};
}

} // namespace

void WrittenTestCopilotViewModel::ManagedAnswerStream::close()
{
    if (closing) {
        return;
    }
    closing = true;
    stream.cancel();
    if (cancel) {
        cancel();
    }
}

WrittenTestCopilotViewModel::WrittenTestCopilotViewModel(Dependencies dependencies, Setup setup, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_pairing(std::move(setup.pairing))
    , m_pairingSource(std::move(setup.pairingSource))
    , m_lang(setup.algoProgrammingLang)
    , m_instructions(std::move(setup.instructions))
{
    if (m_pairing) {
        m_endpoint = std::make_pair(m_pairing->host, m_pairing->port);
    }
    // The first saved instruction is the one in use, as the first one added would be.
    if (!m_instructions.isEmpty()) {
        m_currentInstruction = m_instructions.first();
    }
    m_requestScreenshot = std::make_unique<Command0<void>>([this] { return sendScreenshotRequest(); });
    m_getUserBalance = std::make_unique<Command0<qint64>>([this] { return loadBalance(); });
}

WrittenTestCopilotViewModel::~WrittenTestCopilotViewModel()
{
    markGone(this);
    dispose();
}

QCoro::Task<std::unique_ptr<WrittenTestCopilotViewModel>> WrittenTestCopilotViewModel::create(
    Dependencies dependencies, std::optional<PcRelayPairingInfo> pairing, std::optional<QString> pairingSource)
{
    Setup setup{std::move(pairing), std::move(pairingSource), {}, WrittenTestAlgoProgrammingLang::python};
    const Result<QList<SimpleWrittenTestQuestionInstruction>> instructions = // no object to guard: made after these reads
        co_await dependencies.preferences.getSimpleWrittenTestQuestionInstructions();
    if (instructions.isOk()) {
        setup.instructions = instructions.value();
    }
    // no object to guard: made after these reads
    const Result<std::optional<WrittenTestAlgoProgrammingLang>> lang = co_await dependencies.preferences.getAlgoProgrammingLang();
    if (lang.isOk() && lang.value()) {
        setup.algoProgrammingLang = *lang.value();
    }
    co_return std::make_unique<WrittenTestCopilotViewModel>(std::move(dependencies), std::move(setup));
}

void WrittenTestCopilotViewModel::notifyListeners()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

// ---- Connection ---------------------------------------------------------------------------------

QCoro::Task<Result<void>> WrittenTestCopilotViewModel::connectToPc()
{
    if (m_client) {
        co_return Result<void>::ok();
    }
    if (!m_pairing || m_pairing->protocolVersion != 2 || m_pairing->purpose != PcRelayWirePurpose::writtenTest) {
        co_return Result<void>::error(Exception(kNotSet));
    }
    if (m_connecting) {
        co_return Result<void>::error(Exception(QStringLiteral("PC connection is already in progress")));
    }
    m_connecting = true;
    m_pairingErrorCode.reset();
    m_pairingStatus = WrittenTestPairingStatus::connecting;
    notifyListeners();
    trackConnect(QStringLiteral("written_test_pc_connect_clicked"), std::nullopt);

    WrittenTestPcConnector connector = m_deps.connector;
    PcRelayPairingInfo pairing = *m_pairing;
    // A connection that opens after the page went has nobody left to close it. (Named, not a
    // temporary of the co_await expression: g++ 12 may destroy one twice.)
    const auto closeForNobody = [](const Result<std::shared_ptr<PcRelayClient>> &unused) {
        closeUnused(unused, "written-test disposed connection");
    };
    Result<std::shared_ptr<PcRelayClient>> connected = co_await guarded(this, connector(std::move(pairing)), closeForNobody);
    if (m_disposed) {
        closeUnused(connected, "written-test disposed connection");
        m_connecting = false;
        notifyListeners();
        co_return Result<void>::error(Exception(kDisposed));
    }
    if (connected.isOk()) {
        m_client = connected.value();
        listenTo(m_client);
        // The token has been used: only the PC's address is kept.
        clearPairingKeepingEndpoint();
        m_pairingErrorCode.reset();
        m_pairingStatus = WrittenTestPairingStatus::connected;
        trackConnect(QStringLiteral("written_test_pc_connect_result"), QStringLiteral("success"));
        m_connecting = false;
        notifyListeners();
        co_return Result<void>::ok();
    }
    const std::optional<PcRelayPairingException> refusal = connected.errorAs<PcRelayPairingException>();
    const QString code = refusal && !refusal->code().isEmpty() ? refusal->code() : QStringLiteral("connection_failed");
    m_pairingErrorCode = code;
    m_pairingStatus = WrittenTestPairingStatus::failed;
    if (isTerminalPairingCode(code)) {
        clearPairingKeepingEndpoint();
    }
    qCInfo(lcWrittenTest).noquote() << "Could not connect to the PC:" << code;
    trackConnect(QStringLiteral("written_test_pc_connect_result"), QStringLiteral("failure"));
    m_connecting = false;
    notifyListeners();
    co_return Result<void>::error(connected.error());
}

void WrittenTestCopilotViewModel::trackConnect(const QString &action, const std::optional<QString> &result)
{
    AnalyticsProperties properties{{QStringLiteral("screen"), QStringLiteral("written_test_setup")}};
    if (m_pairingSource) {
        properties.append({QStringLiteral("pairing_source"), *m_pairingSource});
    }
    startDetached(m_deps.analytics.trackInterviewAction(action, modeName(m_mode), properties, result), "written-test analytics");
}

void WrittenTestCopilotViewModel::clearPairingKeepingEndpoint()
{
    m_pairing.reset();
    m_pairingSource.reset();
}

void WrittenTestCopilotViewModel::listenTo(const std::shared_ptr<PcRelayClient> &client)
{
    dropSubscription(m_client.get());
    m_subscription = std::make_unique<QObject>();
    PcRelayClient *raw = client.get();
    connect(raw, &PcRelayClient::eventReceived, m_subscription.get(), [this, raw](const PcRelayEvent &event) { handleEvent(raw, event); });
    connect(raw, &PcRelayClient::ended, m_subscription.get(), [this, raw] { handleTerminated(raw, QString()); });
    connect(raw, &PcRelayClient::eventFailed, m_subscription.get(), [this, raw](const QString &error) { handleTerminated(raw, error); });
}

void WrittenTestCopilotViewModel::handleEvent(PcRelayClient *client, const PcRelayEvent &event)
{
    if (client != m_client.get()) {
        return;
    }
    if (const auto *shot = std::get_if<PcRelayScreenshotEvent>(&event)) {
        const bool secure = client->pairing() && client->pairing()->protocolVersion == 2;
        if (secure && (!m_pending || shot->requestId != m_pending->requestId)) {
            return;
        }
        m_latestScreenshot = shot->dataUri();
        completeScreenshotRequest(nullptr, false);
        notifyListeners();
    } else if (const auto *error = std::get_if<PcRelayErrorEvent>(&event)) {
        if (m_pending && error->requestId == m_pending->requestId) {
            const auto failure = error->code == QLatin1String("pc_relay_client_disconnected")
                ? WrittenTestScreenshotRequestFailure::disconnected
                : WrittenTestScreenshotRequestFailure::sendFailed;
            completeScreenshotRequest(
                std::make_exception_ptr(WrittenTestScreenshotRequestException(failure, error->code, error->message)));
        } else if (!error->requestId) {
            setError(relayErrorCode, error->message, error->code);
            notifyListeners();
        }
    }
}

void WrittenTestCopilotViewModel::handleTerminated(PcRelayClient *client, const QString &cause)
{
    if (!client || client != m_client.get()) {
        return;
    }
    std::shared_ptr<PcRelayClient> old = std::move(m_client);
    dropSubscription(old.get());
    clearPairingKeepingEndpoint();
    m_pairingErrorCode = QStringLiteral("connection_lost");
    m_pairingStatus = WrittenTestPairingStatus::failed;
    startDetached(ignoreCleanup(closeClient(old)), "written-test lost connection");
    const std::optional<QString> causeText = cause.isEmpty() ? std::nullopt : std::optional<QString>(cause);
    if (m_pending) {
        completeScreenshotRequest(std::make_exception_ptr(WrittenTestScreenshotRequestException(
                                      WrittenTestScreenshotRequestFailure::disconnected, std::nullopt, std::nullopt, causeText)),
                                  false);
    } else {
        setError(lostConnectionCode, causeText, std::nullopt);
    }
    qCInfo(lcWrittenTest) << "The connection to the PC ended";
    notifyListeners();
}

QCoro::Task<Result<void>> WrittenTestCopilotViewModel::disconnectFromPc()
{
    std::shared_ptr<PcRelayClient> client = std::move(m_client);
    dropSubscription(client.get());
    clearPairingKeepingEndpoint();
    m_endpoint.reset();
    m_pairingErrorCode.reset();
    m_pairingStatus = WrittenTestPairingStatus::idle;
    completeScreenshotRequest(std::make_exception_ptr(
                                  WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure::disconnected)),
                              false);
    std::exception_ptr failure;
    if (client) {
        try {
            // The link's end is bounded: a PC that never answers the close must not hold the page.
            QCoro::Task<bool> closing = closedClient(client);
            const std::optional<bool> closed =
                co_await guarded(this, awaitWithTimeout<bool>(m_deps.clock, std::move(closing), disconnectLimit));
            if (!closed) {
                failure = std::make_exception_ptr(TimeoutException(QStringLiteral("PC relay subscription cancellation timed out")));
            }
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    notifyListeners();
    co_return failure ? Result<void>::error(failure) : Result<void>::ok();
}

std::optional<QString> WrittenTestCopilotViewModel::pendingScreenshotRequestId() const
{
    return m_pending ? std::optional<QString>(m_pending->requestId) : std::nullopt;
}

void WrittenTestCopilotViewModel::dropSubscription(PcRelayClient *client)
{
    if (!m_subscription) {
        return;
    }
    QObject *subscription = m_subscription.release();
    if (client) {
        QObject::disconnect(client, nullptr, subscription, nullptr);
    }
    // Later: this may run inside one of the client's signals.
    subscription->deleteLater();
}

void WrittenTestCopilotViewModel::completeScreenshotRequest(std::exception_ptr failure, bool notify)
{
    if (!m_pending) {
        return;
    }
    std::unique_ptr<PendingScreenshot> pending = std::move(m_pending);
    pending->timer.reset();
    pending->completion->settle(std::move(failure));
    if (notify) {
        notifyListeners();
    }
}

QCoro::Task<Result<void>> WrittenTestCopilotViewModel::sendScreenshotRequest()
{
    if (!m_client) {
        co_return Result<void>::error(WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure::disconnected));
    }
    auto completion = std::make_shared<OneShotCompletion>();
    auto pending = std::make_unique<PendingScreenshot>();
    pending->requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pending->completion = completion;
    pending->timer = m_deps.clock.createTimer();
    pending->timer->setSingleShot(true);
    connect(pending->timer.get(), &AppTimer::timeout, this, [this] {
        qCInfo(lcWrittenTest) << "The PC sent no screenshot in time";
        completeScreenshotRequest(
            std::make_exception_ptr(WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure::timeout)));
    });
    pending->timer->start(screenshotTimeout);
    const QString requestId = pending->requestId;
    m_pending = std::move(pending);
    notifyListeners();
    const QByteArray command =
        QByteArrayLiteral(R"({"action":"screenshot","request_id":)") + pcRelayJsonString(requestId) + QByteArrayLiteral("}");
    if (!m_client->sendText(command)) {
        completeScreenshotRequest(std::make_exception_ptr(
            WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure::disconnected)));
    }
    if (!completion->isDone()) {
        (void)co_await guarded(this, waitForSignalOrDestroyed(completion.get(), &OneShotCompletion::finished));
    }
    if (completion->failure()) {
        co_return Result<void>::error(completion->failure());
    }
    co_return Result<void>::ok();
}

std::optional<QString> WrittenTestCopilotViewModel::getLatestScreenshotData()
{
    std::optional<QString> out = std::move(m_latestScreenshot);
    m_latestScreenshot.reset();
    return out;
}

QCoro::Task<Result<qint64>> WrittenTestCopilotViewModel::loadBalance()
{
    Result<qint64> balance = co_await guarded(this, m_deps.repository.getUserBalance());
    if (balance.isOk()) {
        m_balance = balance.value();
        m_balanceLoaded = true;
    }
    co_return balance;
}

// ---- Questions ----------------------------------------------------------------------------------

void WrittenTestCopilotViewModel::processImage(const QString &data)
{
    if (m_disposed) {
        return;
    }
    WrittenTestQuestionImage image;
    try {
        image = writtenTestQuestionImageFromData(data);
    } catch (const FormatException &e) {
        setError(0, e.message(), std::nullopt);
        notifyListeners();
        return;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_questions.append(Question{id, {}, {}, false});
    m_answers.append(WrittenQuestionAnswer{data, QString()});
    m_currentQuestionIndex = m_answers.count() - 1;
    Q_EMIT currentQuestionIndexChanged();
    notifyListeners();

    WrittenTestRequest request;
    request.questionType = m_mode;
    request.text = QString();
    request.imageRefs = {};
    request.language = QStringLiteral("zh-CN");
    request.simpleQuestionInstruction =
        m_mode == WrittenTestRequestQuestionType::simple && m_currentInstruction ? m_currentInstruction->description : QString();
    request.programmingLang = m_lang;
    request.requestId = id;
    request.image = std::move(image);
    startAnswer(id, std::move(request));
}

void WrittenTestCopilotViewModel::startAnswer(const QString &questionId, WrittenTestRequest request)
{
    StreamResponse<StreamMessage> response = m_deps.repository.getAnswerToWrittenTestQuestion(std::move(request));
    auto managed = std::make_shared<ManagedAnswerStream>();
    managed->stream = response.stream;
    managed->cancel = response.cancel;
    m_streams.insert(questionId, managed);
    response.stream.listen(this, {[this, questionId](const StreamMessage &message) { onStreamMessage(questionId, message); },
                                  [this, questionId](const std::exception_ptr &error) { onStreamError(questionId, error); },
                                  [this, questionId] { onStreamDone(questionId); }});
}

WrittenTestCopilotViewModel::Question *WrittenTestCopilotViewModel::question(const QString &questionId)
{
    for (Question &q : m_questions) {
        if (q.id == questionId) {
            return &q;
        }
    }
    return nullptr;
}

int WrittenTestCopilotViewModel::rowOf(const QString &questionId) const
{
    for (int i = 0; i < m_questions.size(); ++i) {
        if (m_questions.at(i).id == questionId) {
            return i;
        }
    }
    return -1;
}

void WrittenTestCopilotViewModel::onStreamMessage(const QString &questionId, const StreamMessage &message)
{
    if (m_disposed || message.refresh.value_or(false)) {
        return;
    }
    Question *q = question(questionId);
    if (!q) {
        return;
    }
    if (message.err) {
        const QString text = message.err->message.value_or(QStringLiteral("Failed to get answer: Error ") + message.err->toString());
        failQuestion(questionId, int(message.err->code), text);
        return;
    }
    if (message.error && !message.error->isEmpty()) {
        failQuestion(questionId, 0, *message.error);
        return;
    }
    bool appended = false;
    if (message.process && !message.process->isEmpty()) {
        q->process += *message.process;
        appended = true;
    }
    if (message.content && !message.content->isEmpty()) {
        q->content += *message.content;
        appended = true;
    }
    if (appended) {
        refreshAnswer(questionId);
        notifyListeners();
    }
}

void WrittenTestCopilotViewModel::onStreamError(const QString &questionId, const std::exception_ptr &error)
{
    if (m_disposed) {
        return;
    }
    failQuestion(questionId, 0, QStringLiteral("An Error occured: ") + exceptionText(error));
}

void WrittenTestCopilotViewModel::failQuestion(const QString &questionId, int code, const QString &message)
{
    Question *q = question(questionId);
    if (!q) {
        return;
    }
    q->failed = true;
    setError(code, message, std::nullopt);
    q->content += QStringLiteral("\n\n") + message;
    refreshAnswer(questionId);
    notifyListeners();
    closeStream(questionId);
}

void WrittenTestCopilotViewModel::onStreamDone(const QString &questionId)
{
    closeStream(questionId);
    const Question *q = question(questionId);
    if (m_disposed || !q || q->failed) {
        return;
    }
    if (!q->process.trimmed().isEmpty() || !q->content.trimmed().isEmpty()) {
        recordOneCompletedWrittenTest();
        return;
    }
    // A stream that ended without a word is a failed answer: the page would otherwise wait for it
    // for ever.
    const bool zh = !m_deps.chinese || m_deps.chinese();
    failQuestion(questionId, 0,
                 zh ? QStringLiteral("未生成答案，请重新截图识别。") : QStringLiteral("No answer was generated. Take the screenshot again."));
}

void WrittenTestCopilotViewModel::closeStream(const QString &questionId)
{
    const std::shared_ptr<ManagedAnswerStream> managed = m_streams.take(questionId);
    if (managed) {
        managed->close();
    }
}

void WrittenTestCopilotViewModel::refreshAnswer(const QString &questionId)
{
    const int row = rowOf(questionId);
    if (row < 0) {
        return;
    }
    const Question &q = m_questions.at(row);
    QStringList parts;
    for (const QString &part : {q.process.trimmed(), q.content.trimmed()}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    m_answers.setAnswer(row, parts.join(QStringLiteral("\n\n")));
}

void WrittenTestCopilotViewModel::setCurrentQuestionIndex(int index)
{
    if (index == m_currentQuestionIndex) {
        return;
    }
    m_currentQuestionIndex = index;
    if (!m_disposed) {
        Q_EMIT currentQuestionIndexChanged();
    }
}

void WrittenTestCopilotViewModel::recordOneCompletedWrittenTest()
{
    auto record = [](UserRatingRepository &rating) -> QCoro::Task<void> {
        try {
            co_await rating.recordCompletedWrittenTest(); // no object to guard: only logs after it
            qCDebug(lcWrittenTest) << "记录完成一道笔试题";
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            qCWarning(lcWrittenTest).noquote() << "记录单道笔试题完成失败:" << exceptionText(std::current_exception());
        }
    };
    startDetached(record(m_deps.rating), "written-test completion count");
}

// ---- Error slot ---------------------------------------------------------------------------------

void WrittenTestCopilotViewModel::setError(int code, std::optional<QString> message, std::optional<QString> detail)
{
    m_errorCode = code;
    m_errorMessage = std::move(message);
    m_errorDetail = std::move(detail);
}

void WrittenTestCopilotViewModel::consumeError()
{
    m_errorCode.reset();
    m_errorMessage.reset();
    m_errorDetail.reset();
    notifyListeners();
}

// ---- Settings -----------------------------------------------------------------------------------

void WrittenTestCopilotViewModel::setMode(WrittenTestRequestQuestionType mode)
{
    m_mode = mode;
    notifyListeners();
}

void WrittenTestCopilotViewModel::setAlgoProgrammingLang(WrittenTestAlgoProgrammingLang lang)
{
    m_lang = lang;
    startDetached(m_deps.preferences.saveAlgoProgrammingLang(lang), "written-test language save");
    notifyListeners();
}

void WrittenTestCopilotViewModel::setEnableImageCropping(bool enabled)
{
    m_cropping = enabled;
    notifyListeners();
}

void WrittenTestCopilotViewModel::setCurrentSimpleWrittenQuestionInstruction(std::optional<SimpleWrittenTestQuestionInstruction> instruction)
{
    m_currentInstruction = std::move(instruction);
    notifyListeners();
}

QCoro::Task<Result<bool>> WrittenTestCopilotViewModel::saveInstructions()
{
    QList<SimpleWrittenTestQuestionInstruction> list = m_instructions;
    const Result<void> saved = co_await guarded(this, m_deps.preferences.saveSimpleWrittenTestQuestionInstructions(std::move(list)));
    // The change stays in memory also when the save failed: the screens must show that list, since
    // choosing, editing and removing act on it (and new questions send its current instruction).
    notifyListeners();
    if (saved.isError()) {
        co_return Result<bool>::error(saved.error());
    }
    co_return Result<bool>::ok(true);
}

QCoro::Task<Result<bool>> WrittenTestCopilotViewModel::addSimpleWrittenTestQuestionInstruction(SimpleWrittenTestQuestionInstruction instruction)
{
    const bool wasEmpty = m_instructions.isEmpty();
    m_instructions.append(instruction);
    if (wasEmpty) {
        m_currentInstruction = instruction;
    }
    co_return co_await saveInstructions();
}

QCoro::Task<Result<bool>> WrittenTestCopilotViewModel::removeSimpleWrittenTestQuestionInstruction(
    SimpleWrittenTestQuestionInstruction instruction)
{
    const qsizetype at = m_instructions.indexOf(instruction);
    if (at >= 0) {
        m_instructions.removeAt(at);
    }
    if (m_currentInstruction == instruction) {
        m_currentInstruction = m_instructions.isEmpty() ? std::nullopt : std::optional(m_instructions.first());
    }
    co_return co_await saveInstructions();
}

QCoro::Task<Result<bool>> WrittenTestCopilotViewModel::updateSimpleWrittenTestQuestionInstruction(
    SimpleWrittenTestQuestionInstruction oldValue, SimpleWrittenTestQuestionInstruction newValue)
{
    const qsizetype at = m_instructions.indexOf(oldValue);
    if (at >= 0) {
        m_instructions.removeAt(at);
    }
    m_instructions.append(newValue);
    // The instruction in use stays in use in its edited form.
    if (m_currentInstruction == oldValue) {
        m_currentInstruction = newValue;
    }
    co_return co_await saveInstructions();
}

QVariantList WrittenTestCopilotViewModel::instructionsVariant() const
{
    QVariantList out;
    for (const auto &instruction : m_instructions) {
        out.append(QVariantMap{{QStringLiteral("name"), instruction.name}, {QStringLiteral("description"), instruction.description}});
    }
    return out;
}

// ---- Disposal -----------------------------------------------------------------------------------

void WrittenTestCopilotViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    const auto streams = std::exchange(m_streams, {});
    for (const auto &managed : streams) {
        managed->close();
    }
    completeScreenshotRequest(std::make_exception_ptr(
                                  WrittenTestScreenshotRequestException(WrittenTestScreenshotRequestFailure::disconnected)),
                              false);
    dropSubscription(m_client.get());
    if (std::shared_ptr<PcRelayClient> client = std::move(m_client)) {
        startDetached(ignoreCleanup(closeClient(client)), "written-test disposal");
    }
}

} // namespace vq
