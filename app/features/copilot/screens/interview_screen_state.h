#pragma once

#include "copilot/screens/copilot_session_row_models.h"
#include "copilot/view_models/copilot_view_model.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppSettingsProvider;
class AppTimer;
class Clock;
class Navigator;
class NotificationManager;
class PaywallPresenter;

// The live-interview screen's decisions: what its layouts show of the borrowed view model, the
// one-shot notices turned into cards and dialogs, typed questions, ending and leaving, and the
// points cards. The QML view binds to it and asks it; dialogs are shown by the view when this
// asks for them. It lives from the route's opening (open()) to its removal (close()).
//
// The view model belongs to Home, and a navigation may take Home and this screen away together in
// either order: when the view model is disposed first, the screen closes then, while the view
// model is still whole, and afterwards reads it no more (its displays show nothing, its actions do
// nothing).
class InterviewScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the live-interview route")
    Q_PROPERTY(vq::CopilotViewModel *viewModel READ viewModel CONSTANT)
    // The session's questions and transcript lines as stable list models: an update changes,
    // inserts or removes rows, so the lists keep their delegates, scroll position and selection.
    Q_PROPERTY(vq::CopilotQuestionRowModel *questionRows READ questionRows CONSTANT)
    Q_PROPERTY(vq::CopilotTranscriptRowModel *transcriptRows READ transcriptRows CONSTANT)
    // The row at currentIndex (CopilotQuestionView::toVariant), or undefined when none is.
    Q_PROPERTY(QVariant selectedQuestion READ selectedQuestion NOTIFY rowsChanged)
    // The newest transcript line's text, empty without lines.
    Q_PROPERTY(QString latestLine READ latestLine NOTIFY rowsChanged)
    Q_PROPERTY(QString transcriptSignature READ transcriptSignature NOTIFY rowsChanged)
    Q_PROPERTY(bool live READ live NOTIFY rowsChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY rowsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY rowsChanged)
    // Phone caption bar: the status line (empty for none) and whether it reads as good news.
    Q_PROPERTY(QString statusText READ statusText NOTIFY rowsChanged)
    Q_PROPERTY(bool statusGood READ statusGood NOTIFY rowsChanged)
    // Desktop transcript column: the notice (never for `restored`) and the green mark.
    Q_PROPERTY(QString problemText READ problemText NOTIFY rowsChanged)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY rowsChanged)
    Q_PROPERTY(QString title READ title NOTIFY rowsChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY rowsChanged)
    Q_PROPERTY(QString phoneEmptyText READ phoneEmptyText NOTIFY rowsChanged)
    Q_PROPERTY(QString answerEmptyText READ answerEmptyText NOTIFY rowsChanged)
    Q_PROPERTY(QString transcriptEmptyText READ transcriptEmptyText NOTIFY rowsChanged)
    Q_PROPERTY(QStringList unseenQuestionIds READ unseenQuestionIds NOTIFY unseenQuestionIdsChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString questionDraft READ questionDraft WRITE setQuestionDraft NOTIFY questionDraftChanged)
    Q_PROPERTY(bool isPaywallOpen READ isPaywallOpen NOTIFY paywallOpenChanged)

public:
    enum SendOutcome { Sent, Cooldown, Failed };
    Q_ENUM(SendOutcome)

    static constexpr std::chrono::milliseconds pointsRefreshInterval{60'000};
    static constexpr qint64 balanceExhaustedCode = 407002;
    // An answer is taken as whole once it has not grown for so long: the service streams it in
    // pieces and says no "done".
    static constexpr std::chrono::milliseconds answerSettleTime{1'500};

    struct Services {
        // Borrowed from its owner (Home); read only while it is there.
        CopilotViewModel &viewModel;
        Navigator &navigator;
        NotificationManager &notifications;
        AppSettingsProvider &settings;
        Clock &clock;
        // Null: no purchase here (buying answers "not bought").
        PaywallPresenter *paywall = nullptr;
        // The store-review request after a long interview the user ended; may be empty.
        std::function<void(std::chrono::milliseconds)> requestStoreReview;
        // Keeps the display awake (true) or lets it sleep again; may be empty.
        std::function<void(bool)> keepAwake;
        // Puts a text on the clipboard; may be empty (the system clipboard).
        std::function<void(const QString &)> copyText;
    };

    explicit InterviewScreenState(Services services, QObject *parent = nullptr);
    ~InterviewScreenState() override;

    // The opening steps: lifecycle, listeners, pending notices, keep-awake.
    Q_INVOKABLE void open();
    // The closing steps: the session ends (unless the language was rejected) and the interview is
    // reset. Also run when the view model is disposed before the screen has gone; once only.
    Q_INVOKABLE void close();

    // Back control of either layout: asks to end while connected, else leaves.
    Q_INVOKABLE void handleBack();
    // The end control of either top bar: asks to end, staying afterwards.
    Q_INVOKABLE void requestEnd() { Q_EMIT endDialogRequested(false); }
    // "结束" of the end dialog.
    Q_INVOKABLE void confirmEnd(bool shouldPopAfterEnd);
    Q_INVOKABLE void startInterview();
    // One attempt to send a typed question; toasts say why it was not sent.
    Q_INVOKABLE int sendQuestion(const QString &text);
    // The typed-question dialog's "发送": true when the dialog closes.
    Q_INVOKABLE bool sendDraft();
    // The desktop input bar: true when the question was sent.
    Q_INVOKABLE bool submitQuestion(const QString &text) { return sendQuestion(text) == Sent; }
    Q_INVOKABLE void copyLine(const QString &text);
    // A failure of the settings sheet, shown as an error toast.
    Q_INVOKABLE void showErrorToast(const QString &text);
    // A row picked in the desktop question column or the phone list / pager.
    Q_INVOKABLE void selectQuestionIndex(int index);
    // The balance-exhausted dialog closed; `buy` when "购买点数" was chosen.
    Q_INVOKABLE void balanceExhaustedDialogClosed(bool buy);

    // Null once the view model has gone.
    [[nodiscard]] CopilotViewModel *viewModel() const { return m_viewModel.data(); }
    [[nodiscard]] CopilotQuestionRowModel *questionRows() const { return m_questionRows; }
    [[nodiscard]] CopilotTranscriptRowModel *transcriptRows() const { return m_transcriptRows; }
    // The rows on show, as QML reads them (CopilotQuestionView / CopilotTranscriptLine::toVariant).
    [[nodiscard]] QVariantList questions() const;
    [[nodiscard]] QVariantList transcriptLines() const;
    [[nodiscard]] QVariant selectedQuestion() const;
    [[nodiscard]] QString latestLine() const;
    // id ":" length of each line's text, joined by "|": it changes when a line is added or grows.
    [[nodiscard]] QString transcriptSignature() const;
    [[nodiscard]] bool live() const { return m_viewModel && m_viewModel->isConnected(); }
    [[nodiscard]] bool starting() const;
    [[nodiscard]] int currentIndex() const { return m_viewModel ? m_viewModel->currentQuestionIndex() : -1; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool statusGood() const;
    [[nodiscard]] QString problemText() const;
    [[nodiscard]] bool transcribing() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString pointsText() const;
    [[nodiscard]] QString phoneEmptyText() const;
    [[nodiscard]] QString answerEmptyText() const;
    [[nodiscard]] QString transcriptEmptyText() const;
    [[nodiscard]] QStringList unseenQuestionIds() const { return m_unseen; }
    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    [[nodiscard]] QString questionDraft() const { return m_questionDraft; }
    void setQuestionDraft(const QString &text);
    [[nodiscard]] bool isPaywallOpen() const { return m_isPaywallOpen; }
    [[nodiscard]] bool balanceExhaustedWhilePaywallOpen() const { return m_balanceExhaustedWhilePaywallOpen; }
    [[nodiscard]] bool isOpen() const { return m_open; }

    // The points operations, reachable by the tests.
    QCoro::Task<bool> openPaywall(QString source);
    QCoro::Task<void> buyPointsDuringInterview();
    void offerRestart();

Q_SIGNALS:
    void rowsChanged();
    void unseenQuestionIdsChanged();
    void expandedChanged();
    void questionDraftChanged();
    void paywallOpenChanged();
    // The view shows the end confirmation; its "结束" calls confirmEnd(shouldPopAfterEnd).
    void endDialogRequested(bool shouldPopAfterEnd);
    // The view shows the balance-exhausted dialog; its result goes to balanceExhaustedDialogClosed.
    void balanceExhaustedDialogRequested();
    // The phone pager shows the current question.
    void currentQuestionChanged();
    // What a screen reader is told of the session as it goes, each once, as a notification: a
    // question as it comes ("第 2 题：…"), recognised or typed, and again when the service
    // replaces its text ("第 2 题已更新：…"); its answer once it has paused for answerSettleTime
    // ("第 2 题的答案：…", the answer as its view shows it), never its partial texts as they
    // stream; what an answer says after such a pause once it pauses again ("第 2 题的答案（续）：…",
    // from the line told unfinished on), or the whole answer when the service sent another one
    // ("第 2 题的答案已更新：…"). What the session held as the screen opened is not told again.
    void announced(const QString &text);

private:
    [[nodiscard]] QString pick(const char *zh, const char *en) const;
    [[nodiscard]] bool isZh() const;
    void handleErrorMessage();
    void handleAudioNotice();
    void handleNewQuestion();
    void showNewQuestionCard(const InterviewCopilotMessage &message);
    void handleLanguageRejected();
    void handleBalanceExhausted();
    void handleLowBalanceWarning();
    void showLowBalanceWarning(const InterviewLowBalanceWarning &warning);
    void showBalanceExhaustedDialog();
    QCoro::Task<void> runStartInterview();
    QCoro::Task<void> buyAfterExhausted();
    // openPaywall whose failure counts as nothing bought (and is logged): what follows a purchase
    // runs however it ended.
    QCoro::Task<bool> purchase(QString source);
    bool startRefusedForPoints(const std::optional<Result<InterviewSessionStartOutcome>> &result);
    void removeUnseen(const QString &id);
    // The question on show now is seen: it leaves the unseen ids and never joins them again.
    void noteShownQuestion();
    // Brings the row models to the view model's messages, then announces the change.
    void refreshRows();
    // Tells what came of the questions since the rows were last read (see `announced`).
    void tellNewQuestions();
    // Tells what the answers said since they were last told, none of them having grown since the
    // settle timer started.
    void tellSettledAnswers();
    void onPointsTick();
    void updatePointsTimer();
    // Runs `step` after the current frame's work, unless the screen has closed meanwhile.
    void afterFrame(std::function<void()> step);

    // Home's; null once it has gone (by then this screen has closed).
    QPointer<CopilotViewModel> m_viewModel;
    // Its view model is read through m_viewModel alone.
    Services m_services;
    CopilotQuestionRowModel *m_questionRows;
    CopilotTranscriptRowModel *m_transcriptRows;
    QStringList m_unseen;
    // Ids of every question that has been on show since the screen opened.
    QSet<QString> m_seen;
    bool m_expanded = false;
    QString m_questionDraft;
    bool m_isPaywallOpen = false;
    bool m_balanceExhaustedWhilePaywallOpen = false;
    bool m_open = false;
    bool m_closed = false;
    bool m_wasLive = false;
    std::unique_ptr<AppTimer> m_pointsTimer;
    // What a reader has been told of each question (by id).
    struct Told {
        // The question's text as told (empty: none yet).
        QString question;
        // The answer as it came last, and as it was when it was last told (or when the screen
        // opened on it), with what that showed when it was read.
        QString answer;
        QString toldAnswer;
        std::optional<QString> toldShown;
        bool answerTold = false;
    };
    QHash<QString, Told> m_told;
    // Whether what comes is told (from the end of the opening on).
    bool m_telling = false;
    std::unique_ptr<AppTimer> m_answerSettleTimer;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace vq
