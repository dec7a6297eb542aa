#include "interview_screen_state.h"

#include "answer_document_style.h"
#include "copilot_session_presenter.h"

#include "copilot/copilot_logging.h"
#include "utils/exceptions.h"

#include "purchase/view_models/paywall_presenter.h"

#include "api/api_errors.h"
#include "l10n/app_localizations.h"
#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "storage/app_settings_provider.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTextDocument>
#include <QTimer>

namespace vq {

namespace {

// An answer as its view shows it (AnswerDocumentStyle reads it the same way for its view).
QString shownAnswer(const QString &answer)
{
    QTextDocument document;
    AnswerDocumentStyle::fill(document, answerMarkdownForDisplay(answer));
    return AnswerDocumentStyle::shownText(document);
}

} // namespace

InterviewScreenState::InterviewScreenState(Services services, QObject *parent)
    : QObject(parent)
    , m_viewModel(&services.viewModel)
    , m_services(std::move(services))
    , m_questionRows(new CopilotQuestionRowModel(this))
    , m_transcriptRows(new CopilotTranscriptRowModel(this))
{
    // Home may dispose its view model while this screen is still up (a navigation that takes
    // both): what the screen started ends now, while the view model is whole.
    connect(m_viewModel, &CopilotViewModel::disposing, this, &InterviewScreenState::close);
    refreshRows();
}

InterviewScreenState::~InterviewScreenState()
{
    markGone(this);
}

bool InterviewScreenState::isZh() const
{
    return AppLocalizations::resolve(m_services.settings.languageCode()).isZh();
}

QString InterviewScreenState::pick(const char *zh, const char *en) const
{
    return isZh() ? QString::fromUtf8(zh) : QString::fromUtf8(en);
}

void InterviewScreenState::afterFrame(std::function<void()> step)
{
    QTimer::singleShot(0, this, [this, step = std::move(step)] {
        if (m_open && !m_closed) {
            step();
        }
    });
}

void InterviewScreenState::open()
{
    if (m_open || m_closed || !m_viewModel || m_viewModel->isDisposed()) {
        return;
    }
    m_open = true;
    // 1. The app's lifecycle goes to the session.
    const Qt::ApplicationState appState = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::applicationState()
        : Qt::ApplicationActive;
    m_viewModel->updateAppLifecycle(appLifecycleStateFromQt(appState));
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_connections << connect(app, &QGuiApplication::applicationStateChanged, this,
                                 [this](Qt::ApplicationState state) { m_viewModel->updateAppLifecycle(appLifecycleStateFromQt(state)); });
    }
    // 2.–6. The notifiers; the ones handled at once are the points ones and the language rejection.
    m_connections << connect(m_viewModel, &CopilotViewModel::errorMessageChanged, this, &InterviewScreenState::handleErrorMessage);
    m_connections << connect(m_viewModel, &CopilotViewModel::balanceExhaustedChanged, this, &InterviewScreenState::handleBalanceExhausted);
    handleBalanceExhausted();
    m_connections << connect(m_viewModel, &CopilotViewModel::lowBalanceWarningChanged, this, &InterviewScreenState::handleLowBalanceWarning);
    handleLowBalanceWarning();
    m_connections << connect(m_viewModel, &CopilotViewModel::languageRejectedChanged, this, &InterviewScreenState::handleLanguageRejected);
    if (m_viewModel->languageRejected()) {
        handleLanguageRejected();
    }
    m_connections << connect(m_viewModel, &CopilotViewModel::audioNoticeChanged, this, &InterviewScreenState::handleAudioNotice);
    m_connections << connect(m_viewModel, &CopilotViewModel::newQuestionChanged, this, &InterviewScreenState::handleNewQuestion);
    m_connections << connect(m_viewModel, &CopilotViewModel::currentQuestionIndexChanged, this, [this] {
        noteShownQuestion();
        Q_EMIT rowsChanged();
        Q_EMIT currentQuestionChanged();
    });
    m_connections << connect(m_viewModel, &CopilotViewModel::changed, this, &InterviewScreenState::refreshRows);
    m_connections << connect(m_viewModel, &CopilotViewModel::messageRevisionChanged, this, &InterviewScreenState::refreshRows);
    m_connections << connect(&m_viewModel->startInterviewCopilotSession(), &Command::changed, this, &InterviewScreenState::rowsChanged);
    m_connections << connect(&m_viewModel->startSingleStreamInterviewWithRecording(), &Command::changed, this,
                             &InterviewScreenState::rowsChanged);
    // The session may have moved on since this state was made; from now on a reader is told
    // what comes.
    refreshRows();
    m_telling = true;
    noteShownQuestion();
    // 7. The display stays awake while the screen is open.
    if (m_services.keepAwake) {
        m_services.keepAwake(true);
    }
    updatePointsTimer();
}

void InterviewScreenState::updatePointsTimer()
{
    // The desktop layout reads the balance when it appears and every minute while a session runs.
    const bool wanted = m_open && !m_closed && m_expanded && m_viewModel;
    if (wanted == bool(m_pointsTimer)) {
        return;
    }
    if (!wanted) {
        m_pointsTimer.reset();
        m_wasLive = false;
        return;
    }
    m_pointsTimer = m_services.clock.createTimer();
    connect(m_pointsTimer.get(), &AppTimer::timeout, this, &InterviewScreenState::onPointsTick);
    m_pointsTimer->start(pointsRefreshInterval);
    startDetached(m_viewModel->refreshPointsBalance(), "interview screen balance");
}

void InterviewScreenState::close()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_viewModel) {
        disconnect(m_viewModel, &CopilotViewModel::disposing, this, &InterviewScreenState::close);
    }
    // Never opened: nothing was started, and nothing opens afterwards.
    if (!m_open) {
        return;
    }
    for (const auto &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    if (m_services.keepAwake) {
        m_services.keepAwake(false);
    }
    m_pointsTimer.reset();
    m_answerSettleTimer.reset();
    if (!m_viewModel) {
        return;
    }
    if (!m_viewModel->languageRejected()) {
        startDetached(m_viewModel->closeConnection(true), "interview screen close");
    }
    m_viewModel->resetInterview();
}

void InterviewScreenState::onPointsTick()
{
    if (!m_viewModel) {
        return;
    }
    const bool isLive = live();
    if (isLive || m_wasLive) {
        startDetached(m_viewModel->refreshPointsBalance(), "interview screen balance");
    }
    m_wasLive = isLive;
}

// ---- Rows ----

void InterviewScreenState::refreshRows()
{
    // Runs on the making, the opening and the view model's own signals: the view model is there.
    if (m_viewModel->questionAnswerPairs().isEmpty()) {
        // The interview was reset: its questions, and what of them was seen, are gone.
        m_seen.clear();
    }
    const CopilotSessionPresenter presenter = CopilotSessionPresenter::of(*m_viewModel);
    m_questionRows->setRows(presenter.questions(m_viewModel->questionAnswerPairs()));
    m_transcriptRows->setRows(presenter.transcript(m_viewModel->speechToTextMessages()));
    tellNewQuestions();
    Q_EMIT rowsChanged();
}

void InterviewScreenState::tellNewQuestions()
{
    const QList<CopilotQuestionView> &rows = m_questionRows->rows();
    if (rows.isEmpty()) {
        m_told.clear();
        return;
    }
    // Until the screen has opened, what the session holds is only noted: it was there before.
    const bool telling = m_telling && !m_closed;
    // On a phone that does not jump to a new question, its card says which one came.
    const bool cardTells = !m_expanded && !m_viewModel->autoJumpToNewQuestion();
    bool grew = false;
    for (const CopilotQuestionView &row : rows) {
        Told &told = m_told[row.id];
        const QString question = row.question.trimmed();
        if (!question.isEmpty() && question != told.question) {
            // The service may send another text for a question it has sent: told again, as such
            // (no card tells of that).
            const bool replaced = !told.question.isEmpty();
            told.question = question;
            if (telling && (replaced || !cardTells)) {
                Q_EMIT announced((replaced ? pick("第 %1 题已更新：", "Question %1, updated: ") : pick("第 %1 题：", "Question %1: "))
                                     .arg(row.number)
                                 + question);
            }
        }
        // The answer is compared as it came; it is read for what it shows only when it is told.
        if (row.answerStatus() != CopilotAnswerStatus::written || row.answer == told.answer) {
            continue;
        }
        told.answer = row.answer;
        if (!telling) {
            told.toldAnswer = row.answer;
            told.toldShown.reset();
            told.answerTold = true;
            continue;
        }
        grew = true;
    }
    if (!grew) {
        return;
    }
    if (!m_answerSettleTimer) {
        m_answerSettleTimer = m_services.clock.createTimer();
        m_answerSettleTimer->setSingleShot(true);
        connect(m_answerSettleTimer.get(), &AppTimer::timeout, this, &InterviewScreenState::tellSettledAnswers);
    }
    m_answerSettleTimer->start(answerSettleTime);
}

void InterviewScreenState::tellSettledAnswers()
{
    // No answer has grown since the timer started. The service says no "done": an answer that
    // paused may go on (it stalled), so what it says after the pause is told too, once it pauses
    // again, as the answer's continuation; waiting for an end that is never announced would tell
    // nothing at all of an answer the service left unfinished.
    for (const CopilotQuestionView &row : m_questionRows->rows()) {
        Told &told = m_told[row.id];
        if (told.answer.isEmpty() || told.answer == told.toldAnswer) {
            continue;
        }
        const QString shown = shownAnswer(told.answer);
        const bool before = told.answerTold;
        const QString earlier = !before ? QString() : told.toldShown ? *told.toldShown : shownAnswer(told.toldAnswer);
        told.toldAnswer = told.answer;
        told.toldShown = shown;
        told.answerTold = true;
        if (!before) {
            if (!shown.isEmpty()) {
                Q_EMIT announced(pick("第 %1 题的答案：", "Answer to question %1: ").arg(row.number) + shown);
            }
            continue;
        }
        if (shown == earlier) {
            continue;
        }
        // What came after what was told, from the start of the line where the two part (the line
        // told unfinished is told again whole). An answer that differs in its first line was
        // sent anew: told again whole.
        qsizetype same = 0;
        while (same < earlier.size() && same < shown.size() && earlier.at(same) == shown.at(same)) {
            ++same;
        }
        const bool grown = same == earlier.size();
        qsizetype from = 0;
        if (grown && same < shown.size() && shown.at(same) == u'\n') {
            from = same + 1;
        } else if (same > 0) {
            from = shown.lastIndexOf(u'\n', same - 1) + 1;
        }
        if (grown || from > 0) {
            if (const QString rest = shown.mid(from); !rest.trimmed().isEmpty()) {
                Q_EMIT announced(pick("第 %1 题的答案（续）：", "Answer to question %1, continued: ").arg(row.number) + rest);
            }
        } else {
            Q_EMIT announced(pick("第 %1 题的答案已更新：", "Answer to question %1, updated: ").arg(row.number) + shown);
        }
    }
}

QVariantList InterviewScreenState::questions() const
{
    QVariantList rows;
    for (const CopilotQuestionView &view : m_questionRows->rows()) {
        rows.append(view.toVariant());
    }
    return rows;
}

QVariantList InterviewScreenState::transcriptLines() const
{
    QVariantList rows;
    for (const CopilotTranscriptLine &line : m_transcriptRows->rows()) {
        rows.append(line.toVariant());
    }
    return rows;
}

QVariant InterviewScreenState::selectedQuestion() const
{
    const int index = currentIndex();
    const auto &rows = m_questionRows->rows();
    return index >= 0 && index < rows.size() ? QVariant(rows.at(index).toVariant()) : QVariant();
}

QString InterviewScreenState::latestLine() const
{
    const auto &rows = m_transcriptRows->rows();
    return rows.isEmpty() ? QString() : rows.last().text;
}

QString InterviewScreenState::transcriptSignature() const
{
    QStringList parts;
    for (const CopilotTranscriptLine &line : m_transcriptRows->rows()) {
        parts.append(line.id + QLatin1Char(':') + QString::number(line.text.size()));
    }
    return parts.join(QLatin1Char('|'));
}

bool InterviewScreenState::starting() const
{
    if (!m_viewModel) {
        return false;
    }
    return m_viewModel->startInterviewCopilotSession().running() || m_viewModel->startSingleStreamInterviewWithRecording().running();
}

QString InterviewScreenState::statusText() const
{
    if (!m_viewModel) {
        return {};
    }
    return interviewTranscriptionStatusText(m_viewModel->transcriptionStatus(), AppLocalizations::resolve(m_services.settings.languageCode()))
        .value_or(QString());
}

bool InterviewScreenState::statusGood() const
{
    return m_viewModel && m_viewModel->transcriptionStatus() == InterviewTranscriptionStatus::restored;
}

QString InterviewScreenState::problemText() const
{
    return statusGood() ? QString() : statusText();
}

bool InterviewScreenState::transcribing() const
{
    return live() && problemText().isEmpty();
}

QString InterviewScreenState::title() const
{
    if (!m_viewModel) {
        return pick("面试辅助", "Interview Copilot");
    }
    const auto &attachment = m_viewModel->interviewSettings().jdAttachment;
    return attachment ? attachment->title : pick("面试辅助", "Interview Copilot");
}

QString InterviewScreenState::pointsText() const
{
    if (!m_viewModel) {
        return {};
    }
    const auto balance = m_viewModel->pointsBalance();
    if (!balance) {
        return {};
    }
    const QLocale locale(isZh() ? QLocale::Chinese : QLocale::English, isZh() ? QLocale::China : QLocale::UnitedStates);
    return locale.toString(*balance) + pick(" 砺点", " points");
}

QString InterviewScreenState::phoneEmptyText() const
{
    if (m_viewModel && m_viewModel->interviewSettings().mode == InterviewCopilotSessionMode::doubleStream) {
        return pick("AI会自动提取问题，并在这里回答。\n请在电脑上播放任意面试问题。\n例如：请做个自我介绍。\n左右滑动以切换问题。",
                    "AI will automatically extract questions and answer them here.\nPlay any interview question on your computer.\n"
                    "For example: Please introduce yourself.\nSwipe left and right to switch questions.");
    }
    return pick("AI会自动提取问题，并在这里回答。\n试着说：请做个自我介绍\n左右滑动以切换问题。",
                "AI will automatically extract questions and answer them here.\nTry saying: Please introduce yourself\n"
                "Swipe left and right to switch questions.");
}

QString InterviewScreenState::answerEmptyText() const
{
    if (m_viewModel && m_viewModel->interviewCaptureMode() == InterviewCaptureMode::advanced) {
        return pick("AI 会自动从电脑声音里提取问题，并在这里回答。\n请确保面试官声音从这台电脑播放。\n点击左侧「本场问题」切换问题。",
                    "AI picks up questions from your computer's sound and answers them here.\nMake sure the interviewer plays through "
                    "this computer.\nSwitch questions from the list on the left.");
    }
    return pick("AI 会自动从麦克风收音中提取问题，并在这里回答。\n请让麦克风能收到面试问题。\n点击左侧「本场问题」切换问题。",
                "AI picks up questions from your microphone and answers them here.\nMake sure the microphone can hear the "
                "questions.\nSwitch questions from the list on the left.");
}

QString InterviewScreenState::transcriptEmptyText() const
{
    if (m_viewModel && m_viewModel->interviewCaptureMode() == InterviewCaptureMode::advanced) {
        return pick("电脑声音和麦克风转写会按时间进入这里。", "Computer sound and microphone transcripts appear here in order.");
    }
    return pick("麦克风转写会按时间进入这里。", "Microphone transcripts appear here in order.");
}

void InterviewScreenState::setExpanded(bool expanded)
{
    if (m_expanded != expanded) {
        m_expanded = expanded;
        Q_EMIT expandedChanged();
        updatePointsTimer();
    }
}

void InterviewScreenState::setQuestionDraft(const QString &text)
{
    if (m_questionDraft != text) {
        m_questionDraft = text;
        Q_EMIT questionDraftChanged();
    }
}

// ---- Notices ----

void InterviewScreenState::handleErrorMessage()
{
    if (!m_viewModel->errorMessage()) {
        return;
    }
    // The card shows after the next frame, for the error still held then.
    afterFrame([this] {
        const auto message = m_viewModel->errorMessage();
        if (!message) {
            return;
        }
        QString text = *message;
        if (text == QLatin1String("network error")) {
            text = pick("请确认手机和电脑在同一可信局域网、电脑端转发已启动，并在系统防火墙提示中允许砺言访问；访客网络或 VPN 隔离可能导致连接失败。",
                        "Make sure the phone and computer are on the same trusted local network, the desktop relay is running, and 砺言 "
                        "is allowed through the system firewall. Guest networks or VPN isolation can block the connection.");
        }
        m_services.notifications.showTopSnackBar(5, text, pick("出错了，请稍后再试。", "An error occurred, please try again later."),
                                                 {.tone = NotificationTone::error});
        m_viewModel->clearErrorMessage();
    });
}

void InterviewScreenState::handleAudioNotice()
{
    if (!m_viewModel->audioNotice()) {
        return;
    }
    // The card shows after the next frame, for the notice still held then.
    afterFrame([this] {
        const auto notice = m_viewModel->audioNotice();
        if (!notice) {
            return;
        }
        const bool restored = notice->contains(QStringLiteral("已恢复"));
        m_services.notifications.showTopSnackBar(5, *notice, pick("音频提示", "Audio device"),
                                                 {.icon = restored ? QStringLiteral("mic") : QStringLiteral("mic_off"),
                                                  .tone = restored ? NotificationTone::success : NotificationTone::warning});
        m_viewModel->clearAudioNotice();
    });
}

void InterviewScreenState::handleNewQuestion()
{
    const auto message = m_viewModel->newQuestion();
    if (!message || !m_open || m_closed) {
        return;
    }
    const QString id = message->id;
    m_viewModel->trackNewQuestionPresented(id, m_expanded);
    if (m_expanded) {
        if (m_viewModel->autoJumpToNewQuestion()) {
            m_viewModel->selectQuestionById(id, QuestionSelectionSource::autoJump);
            removeUnseen(id);
        } else if (!m_seen.contains(id) && !m_unseen.contains(id)) {
            // A question already on show (the first one is from its first words on, before its
            // answer completes it) was seen: it never becomes new afterwards.
            m_unseen.append(id);
            Q_EMIT unseenQuestionIdsChanged();
        }
        m_viewModel->clearNewQuestion();
        return;
    }
    if (m_viewModel->autoJumpToNewQuestion()) {
        m_viewModel->selectQuestionById(id, QuestionSelectionSource::autoJump);
        m_viewModel->clearNewQuestion();
        return;
    }
    // The card shows after the next frame, while this question is still the new one (a newer one
    // that arrived meanwhile shows its own card instead).
    afterFrame([this, id] {
        const auto current = m_viewModel->newQuestion();
        if (current && current->id == id) {
            showNewQuestionCard(*current);
        }
    });
}

void InterviewScreenState::showNewQuestionCard(const InterviewCopilotMessage &message)
{
    const QString id = message.id;
    const bool translated = m_viewModel->interviewSettings().translateToCode.has_value()
        && m_viewModel->showTranslation() != ShowTranslation::onlyOriginal;
    const QString cardText = translated ? message.questionTranslation : message.question;
    QString title = pick("新问题", "New question");
    const auto pairs = m_viewModel->questionAnswerPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).id == id) {
            title += QLatin1Char(' ') + QString::number(i + 1);
            break;
        }
    }
    QPointer<InterviewScreenState> self(this);
    TopNotification *card = nullptr;
    TopNotification::Options options{.actionLabel = pick("查看", "View"), .icon = QStringLiteral("help"), .onTap = {},
                                     .tone = NotificationTone::info};
    auto cardHolder = std::make_shared<QPointer<TopNotification>>();
    options.onTap = [self, id, cardHolder] {
        if (self && self->m_viewModel && !self->m_closed) {
            self->m_viewModel->selectQuestionById(id, QuestionSelectionSource::notification);
        }
        if (*cardHolder) {
            (*cardHolder)->dismiss();
        }
    };
    card = m_services.notifications.showTopSnackBar(3, cardText, title, options);
    *cardHolder = card;
    m_viewModel->clearNewQuestion();
}

void InterviewScreenState::handleLanguageRejected()
{
    if (!m_viewModel->languageRejected()) {
        return;
    }
    afterFrame([this] {
        if (m_viewModel->languageRejected() && m_services.navigator.canPop()) {
            m_services.navigator.pop();
        }
    });
}

// ---- Typed questions, ending, starting ----

int InterviewScreenState::sendQuestion(const QString &text)
{
    if (!m_viewModel) {
        return Failed;
    }
    if (text.trimmed().isEmpty()) {
        m_services.notifications.showErrorToast(pick("输入内容不能为空", "Input cannot be empty"));
        return Failed;
    }
    const Result<bool> result = m_viewModel->sendUserInputQuestion(text);
    if (result.isOk()) {
        if (result.value()) {
            return Sent;
        }
        m_services.notifications.showErrorToast(
            pick("发送失败，请检查连接或稍后再试", "Send failed, please check the connection or try again later"));
        return Failed;
    }
    if (const auto cooldown = result.errorAs<CooldownActiveException>()) {
        const QString n = QString::number(cooldown->remainingSeconds());
        m_services.notifications.showInfoToast(isZh() ? QStringLiteral("请等待 ") + n + QStringLiteral(" 秒后再发送")
                                                      : QStringLiteral("Please wait ") + n + QStringLiteral(" seconds before sending again"));
        return Cooldown;
    }
    m_services.notifications.showErrorToast(pick("发生未知错误: ", "Unknown error: ") + result.errorText());
    return Failed;
}

bool InterviewScreenState::sendDraft()
{
    const int outcome = sendQuestion(m_questionDraft);
    if (outcome == Sent) {
        setQuestionDraft(QString());
    }
    return outcome != Cooldown;
}

void InterviewScreenState::showErrorToast(const QString &text)
{
    m_services.notifications.showErrorToast(text);
}

void InterviewScreenState::copyLine(const QString &text)
{
    if (m_services.copyText) {
        m_services.copyText(text);
    } else if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        app->clipboard()->setText(text);
    }
    m_services.notifications.showInfoToast(pick("复制成功", "Copied to clipboard"));
}

void InterviewScreenState::selectQuestionIndex(int index)
{
    if (!m_viewModel) {
        return;
    }
    m_viewModel->setCurrentQuestionIndex(index);
    const auto pairs = m_viewModel->questionAnswerPairs();
    if (index >= 0 && index < pairs.size()) {
        removeUnseen(pairs.at(index).id);
    }
}

void InterviewScreenState::noteShownQuestion()
{
    // Runs on the opening and on the view model's own signals: the view model is there.
    const auto current = m_viewModel->currentQuestionMessage();
    if (!current) {
        return;
    }
    m_seen.insert(current->id);
    removeUnseen(current->id);
}

void InterviewScreenState::removeUnseen(const QString &id)
{
    if (m_unseen.removeAll(id) > 0) {
        Q_EMIT unseenQuestionIdsChanged();
    }
}

void InterviewScreenState::handleBack()
{
    if (live()) {
        Q_EMIT endDialogRequested(true);
    } else {
        m_services.navigator.pop();
    }
}

void InterviewScreenState::confirmEnd(bool shouldPopAfterEnd)
{
    if (!m_viewModel) {
        return;
    }
    // Closing records the session's duration in its synchronous first steps, so the review
    // hand-off below sees it.
    startDetached(m_viewModel->closeConnection(true), "interview end");
    const auto duration = m_viewModel->takeStoreReviewEligibleSession();
    if (shouldPopAfterEnd) {
        m_services.navigator.pop();
    }
    if (duration && m_services.requestStoreReview) {
        m_services.requestStoreReview(*duration);
    }
}

void InterviewScreenState::startInterview()
{
    if (m_closed || !m_viewModel) {
        return;
    }
    startDetached(runStartInterview(), "interview screen start");
}

QCoro::Task<void> InterviewScreenState::runStartInterview()
{
    // The commands are the view model's: a wait on one ends when either has gone.
    if (m_viewModel->interviewSettings().mode == InterviewCopilotSessionMode::singleStream) {
        auto &command = m_viewModel->startSingleStreamInterviewWithRecording();
        if (!command.running()) {
            co_await guarded({this, m_viewModel.data()}, command.execute());
        }
        if (m_closed) {
            co_return;
        }
        if (!startRefusedForPoints(command.result()) && !(command.result() && command.result()->isOk())) {
            m_services.notifications.showErrorToast(pick("出错了，请稍后再试。", "An error occurred, please try again later."));
        }
        co_return;
    }
    auto &command = m_viewModel->startInterviewCopilotSession();
    co_await guarded({this, m_viewModel.data()}, command.execute());
    if (m_closed) {
        co_return;
    }
    startRefusedForPoints(command.result());
}

bool InterviewScreenState::startRefusedForPoints(const std::optional<Result<InterviewSessionStartOutcome>> &result)
{
    if (!result) {
        return false;
    }
    const auto apiError = result->errorAs<ApiError>();
    if (!apiError || apiError->businessCode() != balanceExhaustedCode) {
        return false;
    }
    showBalanceExhaustedDialog();
    return true;
}

// ---- Points ----

void InterviewScreenState::handleBalanceExhausted()
{
    if (!m_viewModel->balanceExhausted()) {
        return;
    }
    afterFrame([this] {
        if (!m_viewModel->balanceExhausted()) {
            return;
        }
        m_viewModel->clearBalanceExhausted();
        if (m_isPaywallOpen) {
            m_balanceExhaustedWhilePaywallOpen = true;
        } else {
            showBalanceExhaustedDialog();
        }
    });
}

void InterviewScreenState::showBalanceExhaustedDialog()
{
    Q_EMIT balanceExhaustedDialogRequested();
    // The cloud has just said the points are spent: the balance behind the dialog is read again
    // now, not at the next minute's read, so that it shows what the cloud has charged.
    startDetached(m_viewModel->refreshPointsBalance(), "interview balance when exhausted");
}

void InterviewScreenState::balanceExhaustedDialogClosed(bool buy)
{
    if (!buy || m_closed || m_isPaywallOpen) {
        return;
    }
    startDetached(buyAfterExhausted(), "interview exhausted purchase");
}

QCoro::Task<void> InterviewScreenState::buyAfterExhausted()
{
    const bool bought = co_await guarded(this, purchase(QStringLiteral("interview_balance_exhausted")));
    if (m_closed) {
        co_return;
    }
    m_balanceExhaustedWhilePaywallOpen = false;
    startDetached(m_viewModel->refreshPointsBalance(), "interview balance after purchase");
    if (bought) {
        offerRestart();
    }
}

void InterviewScreenState::offerRestart()
{
    if (m_closed || live()) {
        return;
    }
    QPointer<InterviewScreenState> self(this);
    auto cardHolder = std::make_shared<QPointer<TopNotification>>();
    TopNotification::Options options{.actionLabel = pick("重新开始", "Restart"), .icon = {}, .onTap = {}, .tone = NotificationTone::success};
    options.onTap = [self, cardHolder] {
        if (*cardHolder) {
            (*cardHolder)->dismiss();
        }
        if (self && !self->m_closed && !self->live()) {
            self->startInterview();
        }
    };
    *cardHolder = m_services.notifications.showTopSnackBar(10, pick("可以重新开始面试。", "You can start the interview again."),
                                                           pick("已到账", "Points added"), options);
}

QCoro::Task<bool> InterviewScreenState::openPaywall(QString source)
{
    if (!m_services.paywall) {
        co_return false;
    }
    m_isPaywallOpen = true;
    Q_EMIT paywallOpenChanged();
    bool bought = false;
    try {
        bought = co_await guarded(this, m_services.paywall->showPaywall(m_services.navigator, source));
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        m_isPaywallOpen = false;
        Q_EMIT paywallOpenChanged();
        throw;
    }
    m_isPaywallOpen = false;
    Q_EMIT paywallOpenChanged();
    co_return bought;
}

QCoro::Task<bool> InterviewScreenState::purchase(QString source)
{
    // An exhaustion held while the purchase was open must still be answered when it fails.
    try {
        const bool bought = co_await guarded(this, openPaywall(std::move(source)));
        co_return bought;
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        qCWarning(lcCopilot).noquote() << "Interview points purchase failed:" << exceptionText(std::current_exception());
    }
    co_return false;
}

void InterviewScreenState::handleLowBalanceWarning()
{
    const auto warning = m_viewModel->lowBalanceWarning();
    if (!warning) {
        return;
    }
    m_viewModel->clearLowBalanceWarning();
    if (m_isPaywallOpen) {
        return;
    }
    afterFrame([this, warning = *warning] {
        if (!m_isPaywallOpen) {
            showLowBalanceWarning(warning);
        }
    });
}

void InterviewScreenState::showLowBalanceWarning(const InterviewLowBalanceWarning &warning)
{
    const qint64 n = std::chrono::duration_cast<std::chrono::minutes>(interviewLowBalanceThreshold(warning.level)).count();
    const QString number = QString::number(n);
    QString message;
    if (isZh()) {
        message = QStringLiteral("约 ") + number
            + (warning.canTopUp ? QStringLiteral(" 分钟后面试将停止，购买点数后可继续本场面试。") : QStringLiteral(" 分钟后面试将停止。"));
    } else {
        message = n == 1 ? QStringLiteral("The interview will stop in about 1 minute.")
                         : QStringLiteral("The interview will stop in about ") + number + QStringLiteral(" minutes.");
        if (warning.canTopUp) {
            message += QStringLiteral(" Buy points to keep this interview going.");
        }
    }
    QPointer<InterviewScreenState> self(this);
    auto cardHolder = std::make_shared<QPointer<TopNotification>>();
    TopNotification::Options options{.actionLabel = pick("购买点数", "Buy points"), .icon = {}, .onTap = {}, .tone = NotificationTone::warning};
    options.onTap = [self, cardHolder] {
        if (*cardHolder) {
            (*cardHolder)->dismiss();
        }
        if (self) {
            startDetached(self->buyPointsDuringInterview(), "interview low-balance purchase");
        }
    };
    *cardHolder = m_services.notifications.showTopSnackBar(10, message, pick("点数即将用完", "Points running low"), options);
}

QCoro::Task<void> InterviewScreenState::buyPointsDuringInterview()
{
    if (m_isPaywallOpen || m_closed) {
        co_return;
    }
    const bool bought = co_await guarded(this, purchase(QStringLiteral("interview_low_balance_warning")));
    if (m_closed) {
        co_return;
    }
    try {
        co_await guarded({this, m_viewModel.data()}, m_viewModel->refreshPointsBalance());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        // The balance shows again at the next refresh.
    }
    if (m_closed || !m_balanceExhaustedWhilePaywallOpen) {
        co_return;
    }
    m_balanceExhaustedWhilePaywallOpen = false;
    if (bought) {
        offerRestart();
    } else {
        showBalanceExhaustedDialog();
    }
}

} // namespace vq
