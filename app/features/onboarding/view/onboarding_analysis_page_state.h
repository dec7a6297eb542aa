#pragma once

// What the analysis step's page computes: the statuses the tabs show, the tab that stands, the
// bottom bar (which of ready, preparing and failed, its texts, minutes and ring), the contents of
// each report with the reading position it follows, and the page's wrappers around the flow's
// operations (the bar's actions behind one in-flight flag, value-seen once). The page's QML keeps
// only geometry and animation.

#include "onboarding/view_models/onboarding_flow_view_model.h"

#include "qml/report_part.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vq {

class AppTimer;

// A task's status as the page shows it: idle reads as running, or as failed when the task's
// error text is there.
[[nodiscard]] OnboardingTaskStatus onboardingShownStatus(OnboardingTaskStatus status, bool hasError);

// Minutes left of the resume analysis (planned at 100 s) and of the interview plan (120 s), never
// below 1; the resume's is 1 without a start time. Times are the clock's elapsed milliseconds.
[[nodiscard]] int onboardingResumeMinutesLeft(std::optional<qint64> startedAt, qint64 now);
[[nodiscard]] int onboardingPrepMinutesLeft(std::optional<qint64> prepStartedAt, qint64 now);
// The ring: 10 %, 35 % or 60 % as none, one or both analyses are done; while the plan runs,
// 60 % plus up to 30 % over its first 120 s.
[[nodiscard]] double onboardingPrepProgress(bool prepRunning, std::optional<qint64> prepStartedAt, qint64 now, int analysesDone);

// What the bar reads.
struct OnboardingBarInputs {
    OnboardingTaskStatus resumeShown = OnboardingTaskStatus::running;
    OnboardingTaskStatus jdShown = OnboardingTaskStatus::running;
    OnboardingTaskStatus resumeTask = OnboardingTaskStatus::idle;
    OnboardingTaskStatus prep = OnboardingTaskStatus::idle;
    bool hasPlan = false;
    std::optional<qint64> resumeStartedAt;
    std::optional<qint64> prepStartedAt;
    qint64 now = 0;
};

// The one bar that shows.
struct OnboardingBar {
    enum class Action { openInterviewer, reimport, retryResume, retryJd, retryPrep, none };
    // "ready", "preparing", "import-failed", "resume-failed", "jd-failed" or "prep-failed".
    QString key;
    QString headline;
    // The preparing bar's second line.
    QString line;
    double progress = 0;
    QString actionLabel;
    Action action = Action::none;
    friend bool operator==(const OnboardingBar &, const OnboardingBar &) = default;
};
[[nodiscard]] OnboardingBar onboardingAnalysisBar(const OnboardingBarInputs &inputs);

// The bar's box height and the tab switcher's height for a text scale.
[[nodiscard]] double onboardingBarHeight(double textScale);
[[nodiscard]] double onboardingSwitcherHeight(double textScale);

// The resume tab's waiting line by the import's phase.
[[nodiscard]] QString onboardingResumeWaitingMessage(std::optional<ResumeImportClientPhase> phase, int resumeMinutesLeft);

// One line of a report's contents: a part to jump to, or a heading (no part).
struct OnboardingContentsEntry {
    std::optional<ReportPart> part;
    QString title;
    std::optional<int> number;
    std::optional<QString> detail;
    friend bool operator==(const OnboardingContentsEntry &, const OnboardingContentsEntry &) = default;
};
[[nodiscard]] QList<OnboardingContentsEntry> onboardingResumeContents(const ResumeAnalysisReportV5 &report);
[[nodiscard]] QList<OnboardingContentsEntry> onboardingJdContents(const JdAnalysisReportV2 &report);

// The part being read: the last of `parts` whose top (a missing one is skipped) lies at or above
// one third down the viewport, the first part when none does, and the last part once the panel is
// scrolled to its end. `tops` runs parallel to `parts`.
[[nodiscard]] std::optional<ReportPart> onboardingReadingCandidate(const QList<ReportPart> &parts, const QList<std::optional<double>> &tops,
                                                                   double position, double viewportHeight, double maxExtent);

// The imported resume's card: the name and role line, and the facts in order.
struct OnboardingResumeCard {
    QString name;
    QString role;
    QStringList facts;
    friend bool operator==(const OnboardingResumeCard &, const OnboardingResumeCard &) = default;
};
[[nodiscard]] OnboardingResumeCard onboardingResumeCard(const OnboardingResumeSummary &summary);

// The analysis page's state over the flow's view model.
class OnboardingAnalysisPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::OnboardingFlowViewModel *flow READ flow WRITE setFlow NOTIFY flowChanged)
    // 0 resume, 1 JD; statuses as OnboardingTaskStatus values.
    Q_PROPERTY(int resumeStatus READ resumeStatus NOTIFY changed)
    Q_PROPERTY(int jdStatus READ jdStatus NOTIFY changed)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY changed)
    Q_PROPERTY(bool tabChosen READ tabChosen NOTIFY changed)
    // {key, headline, line, progress, actionLabel}.
    Q_PROPERTY(QVariantMap bar READ barData NOTIFY changed)
    Q_PROPERTY(bool acting READ acting NOTIFY actingChanged)
    Q_PROPERTY(int resumeMinutesLeft READ resumeMinutesLeft NOTIFY changed)
    Q_PROPERTY(int prepMinutesLeft READ prepMinutesLeft NOTIFY changed)
    Q_PROPERTY(QString resumeWaitingMessage READ resumeWaitingMessage NOTIFY changed)
    Q_PROPERTY(QString importError READ importError NOTIFY changed)
    Q_PROPERTY(QString jdError READ jdError NOTIFY changed)
    Q_PROPERTY(bool resumeTaskIdle READ resumeTaskIdle NOTIFY changed)
    // {name, role, facts} of the imported resume; empty without one.
    Q_PROPERTY(QVariantMap resumeCard READ resumeCard NOTIFY changed)
    Q_PROPERTY(bool hasResumeReport READ hasResumeReport NOTIFY changed)
    Q_PROPERTY(bool hasJdReport READ hasJdReport NOTIFY changed)
    // resumeAnalysisReportData / jdAttemptDetailToVariant of the finished attempts; renewed only
    // when the attempt changes.
    Q_PROPERTY(QVariantMap resumeReport READ resumeReport NOTIFY reportsChanged)
    Q_PROPERTY(QVariantMap jdAttempt READ jdAttempt NOTIFY reportsChanged)
    // [{part ("ReportPart(...)", "" for a heading), kind, index, key, title, number (0: none), detail}].
    Q_PROPERTY(QVariantList resumeContents READ resumeContents NOTIFY reportsChanged)
    Q_PROPERTY(QVariantList jdContents READ jdContents NOTIFY reportsChanged)
    // The highlighted entry's part of each tab ("ReportPart(...)"; "" without contents).
    Q_PROPERTY(QString resumeReading READ resumeReading NOTIFY readingChanged)
    Q_PROPERTY(QString jdReading READ jdReading NOTIFY readingChanged)
    // Programmatic scrolls in progress; the reading does not follow the panel meanwhile.
    Q_PROPERTY(int scrollsRunning READ scrollsRunning NOTIFY scrollsRunningChanged)
    Q_PROPERTY(bool insightSeenRequested READ insightSeenRequested NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds tickInterval{10'000};

    explicit OnboardingAnalysisPageState(QObject *parent = nullptr);
    ~OnboardingAnalysisPageState() override;

    [[nodiscard]] OnboardingFlowViewModel *flow() const { return m_flow; }
    void setFlow(OnboardingFlowViewModel *flow);

    [[nodiscard]] int resumeStatus() const { return int(shownResume()); }
    [[nodiscard]] int jdStatus() const { return int(shownJd()); }
    [[nodiscard]] OnboardingTaskStatus shownResume() const;
    [[nodiscard]] OnboardingTaskStatus shownJd() const;
    [[nodiscard]] int currentTab() const;
    [[nodiscard]] bool tabChosen() const { return m_chosenTab.has_value(); }
    [[nodiscard]] OnboardingBar bar() const;
    [[nodiscard]] QVariantMap barData() const;
    [[nodiscard]] bool acting() const { return m_acting; }
    [[nodiscard]] int resumeMinutesLeft() const;
    [[nodiscard]] int prepMinutesLeft() const;
    [[nodiscard]] QString resumeWaitingMessage() const;
    [[nodiscard]] QString importError() const;
    [[nodiscard]] QString jdError() const;
    [[nodiscard]] bool resumeTaskIdle() const;
    [[nodiscard]] QVariantMap resumeCard() const;
    [[nodiscard]] bool hasResumeReport() const;
    [[nodiscard]] bool hasJdReport() const;
    [[nodiscard]] QVariantMap resumeReport() const { return m_resumeReport; }
    [[nodiscard]] QVariantMap jdAttempt() const { return m_jdAttempt; }
    [[nodiscard]] QVariantList resumeContents() const { return contentsData(0); }
    [[nodiscard]] QVariantList jdContents() const { return contentsData(1); }
    [[nodiscard]] QList<OnboardingContentsEntry> contents(int tab) const;
    [[nodiscard]] QString resumeReading() const { return readingOf(0); }
    [[nodiscard]] QString jdReading() const { return readingOf(1); }
    [[nodiscard]] int scrollsRunning() const { return m_scrollsRunning; }
    [[nodiscard]] bool insightSeenRequested() const { return m_insightSeenRequested; }

    // The user taps a tab.
    Q_INVOKABLE void chooseTab(int tab);
    // The bar's action, ignored while one runs.
    Q_INVOKABLE void act();
    QCoro::Task<void> actAndWait();
    // Called after a frame while the page shows: requests value-seen once, when the resume tab
    // stands with its finished report.
    Q_INVOKABLE void markInsightSeenIfDue();
    // The map of part → object name for a tab's report (null without contents).
    Q_INVOKABLE QVariant partKeys(int tab) const;
    Q_INVOKABLE static QString partKey(int tab, const QString &part);
    // The panel of `tab` moved: `tops` are the parts' tops in the panel (undefined when missing),
    // in the order of the contents' parts.
    Q_INVOKABLE void follow(int tab, const QVariantList &tops, double position, double viewportHeight, double maxExtent);
    // A contents entry or a topic link: the part is highlighted at once.
    Q_INVOKABLE void setReading(int tab, const QString &part);
    Q_INVOKABLE void beginScroll();
    Q_INVOKABLE void endScroll();
    Q_INVOKABLE static double barHeight(double textScale) { return onboardingBarHeight(textScale); }
    Q_INVOKABLE static double switcherHeight(double textScale) { return onboardingSwitcherHeight(textScale); }

Q_SIGNALS:
    void flowChanged();
    void changed();
    void reportsChanged();
    void readingChanged();
    void actingChanged();
    void scrollsRunningChanged();

private:
    void onFlowChanged();
    void tick();
    [[nodiscard]] qint64 now() const;
    [[nodiscard]] QVariantList contentsData(int tab) const;
    [[nodiscard]] QString readingOf(int tab) const;
    [[nodiscard]] OnboardingBarInputs barInputs() const;

    QPointer<OnboardingFlowViewModel> m_flow;
    QMetaObject::Connection m_connection;
    std::unique_ptr<AppTimer> m_ticker;
    std::optional<int> m_chosenTab;
    std::optional<int> m_initialTab;
    ReportPart m_reading[2];
    int m_scrollsRunning = 0;
    bool m_acting = false;
    bool m_insightSeenRequested = false;
    QVariantMap m_resumeReport;
    QVariantMap m_jdAttempt;
    QString m_resumeSignature;
    QString m_jdSignature;
};

} // namespace vq
