#pragma once

#include "mock_interview/domain/mock_interview_plan_records.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class AppTimer;
class Clock;
class MockInterviewWorkbenchViewModel;

// How a plan's row reads, from the plan and the view model's state.
struct MockInterviewPlanRow {
    qint64 attemptId = 0;
    QString title;
    QString statusLine;
    QString actionLabel;
    bool actionEnabled = false;
    bool preparing = false;
    bool highlighted = false;

    friend bool operator==(const MockInterviewPlanRow &, const MockInterviewPlanRow &) = default;
};

// The row texts and the start button of `plan`.
[[nodiscard]] MockInterviewPlanRow mockInterviewPlanRow(const MockInterviewPlanSummary &plan, std::optional<qint64> preparingPlanId,
                                                        bool savingSession, bool highlighted);

// The plan rows, keyed by attempt id: a plan that stays keeps its row (changed in place or moved),
// so its delegate is not made again on every poll.
class MockInterviewPlanListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the workbench screen state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        AttemptIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusLineRole,
        ActionLabelRole,
        ActionEnabledRole,
        PreparingRole,
        HighlightedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<MockInterviewPlanRow> &rows() const { return m_rows; }

    void setRows(const QList<MockInterviewPlanRow> &rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<MockInterviewPlanRow> m_rows;
};

// The three choices of a plan and its generation, as the create form shows them over the
// workbench's view model. One per place the form stands (the rail, the dialog, the page); the
// dialog's and the page's also close themselves once the plan they watched is ready.
class MockInterviewCreateFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the workbench and the create route")
    Q_PROPERTY(QStringList resumeTitles READ resumeTitles NOTIFY changed)
    Q_PROPERTY(int resumeIndex READ resumeIndex NOTIFY changed)
    Q_PROPERTY(QStringList jdTitles READ jdTitles NOTIFY changed)
    Q_PROPERTY(int jdIndex READ jdIndex NOTIFY changed)
    Q_PROPERTY(QStringList tierLabels READ tierLabels NOTIFY changed)
    Q_PROPERTY(int tierIndex READ tierIndex NOTIFY changed)
    Q_PROPERTY(bool pickersEnabled READ pickersEnabled NOTIFY changed)
    // "", "running", "ready" or "failed".
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool refreshRetryShown READ refreshRetryShown NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    Q_PROPERTY(bool submitBusy READ submitBusy NOTIFY changed)

public:
    enum class Place { rail, dialog, page };

    // `viewModel` is borrowed. `isCurrent` tells whether the form's dialog or page is the top one
    // (only asked by the dialog and the page).
    MockInterviewCreateFormState(MockInterviewWorkbenchViewModel *viewModel, Place place, std::function<bool()> isCurrent = {},
                                 QObject *parent = nullptr);

    [[nodiscard]] QStringList resumeTitles() const;
    [[nodiscard]] int resumeIndex() const;
    [[nodiscard]] QStringList jdTitles() const;
    [[nodiscard]] int jdIndex() const;
    [[nodiscard]] QStringList tierLabels() const;
    [[nodiscard]] int tierIndex() const;
    [[nodiscard]] bool pickersEnabled() const;
    [[nodiscard]] QString statusKind() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool refreshRetryShown() const;
    [[nodiscard]] QString submitLabel() const;
    [[nodiscard]] bool submitEnabled() const;
    [[nodiscard]] bool submitBusy() const;

    Q_INVOKABLE void selectResume(int index);
    Q_INVOKABLE void selectJd(int index);
    Q_INVOKABLE void selectTier(int index);
    Q_INVOKABLE void submit();
    // The dialog or page is shown (again): it watches a generation that is running now.
    Q_INVOKABLE void begin();
    // The dialog or page has gone: nothing closes it any more.
    Q_INVOKABLE void end();
    Q_INVOKABLE void openResumes() { Q_EMIT resumesRequested(); }
    Q_INVOKABLE void openJdAnalysis() { Q_EMIT jdAnalysisRequested(); }

Q_SIGNALS:
    void changed();
    void resumesRequested();
    void jdAnalysisRequested();
    // The watched plan is ready: the dialog closes without a result, the page with the plan's id.
    void closeRequested(const QVariant &result);

private:
    void onViewModelChanged();
    void runScheduledClose(qint64 marker);
    [[nodiscard]] bool running() const;

    QPointer<MockInterviewWorkbenchViewModel> m_viewModel;
    Place m_place;
    std::function<bool()> m_isCurrent;
    bool m_shown = false;
    bool m_watched = false;
    bool m_closeScheduled = false;
    std::optional<qint64> m_lastClosedMarker;
};

// The workbench page's state: the plan rows, the message, paging, the start of a session, where
// "生成新计划" leads, and the five-second highlight of a plan that has just become ready.
class MockInterviewWorkbenchScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the workbench's route owner")
    Q_PROPERTY(vq::MockInterviewPlanListModel *plans READ plans CONSTANT)
    Q_PROPERTY(vq::MockInterviewCreateFormState *railForm READ railForm CONSTANT)
    Q_PROPERTY(vq::MockInterviewCreateFormState *dialogForm READ dialogForm CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasMorePlans READ hasMorePlans NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogOpenChanged)

public:
    struct Actions {
        std::function<void(const MockInterviewPlanSummary &, const MockInterviewPrepareResult &)> openSession;
        std::function<void()> openResumes;
        std::function<void()> openJdAnalysis;
        std::function<void()> openCreatePage;
        // Whether the workbench's route is the top one.
        std::function<bool()> routeIsCurrent;
    };

    MockInterviewWorkbenchScreenState(MockInterviewWorkbenchViewModel *viewModel, Clock &clock, Actions actions, QObject *parent = nullptr);
    ~MockInterviewWorkbenchScreenState() override;

    [[nodiscard]] MockInterviewPlanListModel *plans() const { return m_plans; }
    [[nodiscard]] MockInterviewCreateFormState *railForm() const { return m_railForm; }
    [[nodiscard]] MockInterviewCreateFormState *dialogForm() const { return m_dialogForm; }
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool hasMorePlans() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool dialogOpen() const { return m_dialogOpen; }
    [[nodiscard]] std::optional<qint64> highlightedPlanId() const { return m_highlightedPlanId; }

    Q_INVOKABLE void startPlan(qint64 attemptId);
    Q_INVOKABLE void loadMorePlans();
    // "生成新计划": on the expanded layout the dialog (dialogRequested), else the create page.
    Q_INVOKABLE void openCreate(bool expandedLayout);
    // The dialog has fully closed: "resumes", "jdAnalysis" or "" (closed without a destination).
    Q_INVOKABLE void createDialogClosed(const QString &destination);
    // The route may have become the top one again: a waiting ready plan is shown now.
    Q_INVOKABLE void routeChanged();

Q_SIGNALS:
    void changed();
    void dialogOpenChanged();
    void dialogRequested();
    void scrollToTopRequested();

private:
    void onViewModelChanged();
    void updateRows();
    void scheduleReadyMarkerConsumption();
    void consumeReadyMarker(qint64 marker);
    [[nodiscard]] bool isCurrent() const;
    QCoro::Task<void> runPrepare(MockInterviewPlanSummary plan);

    QPointer<MockInterviewWorkbenchViewModel> m_viewModel;
    Clock &m_clock;
    Actions m_actions;
    MockInterviewPlanListModel *m_plans;
    MockInterviewCreateFormState *m_railForm;
    MockInterviewCreateFormState *m_dialogForm;
    std::unique_ptr<AppTimer> m_highlightTimer;
    std::optional<qint64> m_highlightedPlanId;
    std::optional<qint64> m_scheduledMarker;
    bool m_dialogOpen = false;
};

} // namespace vq
