#pragma once

#include "interview/domain/resume_summary.h"
#include "resume_analysis/view_models/resume_analysis_workspace.h"
#include "resumes/view_models/resume_save_gate.h"
#include "resumes/view_models/resume_view_model.h"

#include "navigation/navigator.h"
#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class NotificationManager;
class PaywallPresenter;
class ResumeAnalysisViewModel;

// The two tabs of a resume's detail, in this order.
enum class ResumeWorkspaceTab { content, analysis };

// What the detail screens use of the rest of the application.
struct ResumeDetailServices {
    Navigator &navigator;
    NotificationManager *notifications = nullptr;
    PaywallPresenter *paywall = nullptr;
    // Hands the resume to Home as the next interview's resume and goes there, closing the dialogs
    // of `context`'s window.
    std::function<void(QQuickItem *context, QString resumeId)> startInterview;
    // Whether the Chinese texts are shown.
    std::function<bool()> chinese;
};

// One shown resume of the detail (the page, or the panel of the expanded dialog): its tab, the
// analysis view model it owns (loaded when the detail starts, disposed with it), the analysis tab's
// status, the history menu's rows, and the operations that first make sure the resume's queued
// save has gone out (leaving the page, starting an interview). Edits of the resume view go straight
// to the save queue of the shared ResumeViewModel.
class ResumeDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume detail's presenter")
    Q_PROPERTY(QString resumeId READ resumeId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // "更新于 2026-01-02" / "Updated at 2026-01-02"
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY languageChanged)
    Q_PROPERTY(bool hasResume READ hasResume CONSTANT)
    // The resume for ResumeView (a Resume in a QVariant), null without one.
    Q_PROPERTY(QVariant resume READ resumeValue CONSTANT)
    // ResumeWorkspaceTab as an integer: 0 content, 1 analysis.
    Q_PROPERTY(int selectedTab READ selectedTabValue NOTIFY selectedTabChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY busyChanged)
    Q_PROPERTY(bool leaving READ leaving NOTIFY busyChanged)
    // The analysis tab's text: "面试官视角", and " · " with the status once the attempts are loaded.
    Q_PROPERTY(QString analysisTabText READ analysisTabText NOTIFY analysisChanged)
    // The history menu: [{attemptId, title, statusText, color, icon, time, selected}], newest first.
    Q_PROPERTY(QVariantList attemptRows READ attemptRows NOTIFY analysisChanged)
    Q_PROPERTY(int attemptCount READ attemptCount NOTIFY analysisChanged)
    // "分析历史 (n)" / "Analysis history (n)"
    Q_PROPERTY(QString historyAccessibleName READ historyAccessibleName NOTIFY analysisChanged)
    // The topic the analysis tab opens at, -1 for none.
    Q_PROPERTY(int topicIndex READ topicIndexValue CONSTANT)
    Q_PROPERTY(vq::ResumeAnalysisWorkspace *workspace READ workspace CONSTANT)
    Q_PROPERTY(vq::ResumeAnalysisViewModel *analysis READ analysis CONSTANT)
    Q_PROPERTY(vq::ResumeSaveGate *saveGate READ saveGate CONSTANT)
    Q_PROPERTY(vq::Navigator *router READ router CONSTANT)

public:
    enum Tab { Content = int(ResumeWorkspaceTab::content), Analysis = int(ResumeWorkspaceTab::analysis) };
    Q_ENUM(Tab)

    // Takes `analysis` (it is disposed with this state).
    ResumeDetailState(ResumeDetailServices services, Thread thread, ResumeViewModel &resumes, std::unique_ptr<ResumeAnalysisViewModel> analysis,
                      ResumeWorkspaceTab initialTab, std::optional<int> topicIndex, QObject *parent = nullptr);
    ~ResumeDetailState() override;

    // Starts the analysis load and follows the application's lifecycle (active: polling resumes;
    // inactive or suspended: it pauses; hidden changes nothing). Once.
    void start();
    // The application's state as QGuiApplication reports it.
    void setApplicationState(Qt::ApplicationState state);

    [[nodiscard]] const Thread &thread() const { return m_thread; }
    [[nodiscard]] QString resumeId() const { return m_thread.id; }
    [[nodiscard]] QString title() const { return m_thread.title; }
    [[nodiscard]] QString updatedText() const;
    [[nodiscard]] bool hasResume() const { return m_thread.resume.has_value(); }
    [[nodiscard]] QVariant resumeValue() const;
    [[nodiscard]] ResumeWorkspaceTab selectedTab() const { return m_selectedTab; }
    [[nodiscard]] int selectedTabValue() const { return int(m_selectedTab); }
    [[nodiscard]] bool starting() const { return m_starting; }
    [[nodiscard]] bool leaving() const { return m_leaving; }
    // The status text of the analysis tab, none before the attempts have loaded.
    [[nodiscard]] std::optional<QString> analysisStatusText() const;
    [[nodiscard]] QString analysisTabText() const;
    [[nodiscard]] QVariantList attemptRows() const;
    [[nodiscard]] int attemptCount() const;
    [[nodiscard]] QString historyAccessibleName() const;
    [[nodiscard]] std::optional<int> topicIndex() const { return m_topicIndex; }
    [[nodiscard]] int topicIndexValue() const { return m_topicIndex.value_or(-1); }
    [[nodiscard]] ResumeAnalysisWorkspace *workspace() const { return m_workspace; }
    [[nodiscard]] ResumeAnalysisViewModel *analysis() const { return m_analysis.get(); }
    [[nodiscard]] ResumeSaveGate *saveGate() const { return m_saveGate; }
    [[nodiscard]] Navigator *router() const;
    [[nodiscard]] ResumeViewModel *resumes() const { return m_resumes; }

    // A tab tap (also of the selected tab).
    Q_INVOKABLE void selectTab(int tab);
    // An edit of the resume view: the whole merged resume, queued for saving at once.
    Q_INVOKABLE void resumeEdited(const QVariant &resume);
    // "带这份简历去面试": once the save went out, tracks it and hands the resume to Home. A second
    // tap while one runs does nothing.
    Q_INVOKABLE void startInterview(QQuickItem *context);
    QCoro::Task<void> startInterviewFlow(QPointer<QQuickItem> context);
    // The analysis history page over the same view model; coming back selects the analysis tab.
    Q_INVOKABLE void openHistory();
    QCoro::Task<void> historyFlow();
    // The header's history menu opened.
    Q_INVOKABLE void historyMenuOpened();
    // An attempt chosen in the header's history menu: the analysis tab shows it.
    Q_INVOKABLE void chooseAttempt(qint64 attemptId);
    // The page's back (its button, Escape, the system back): once the save went out the page closes.
    Q_INVOKABLE void leave();
    QCoro::Task<void> leaveFlow();
    // Whether the resume may be left now: its latest edit has been saved, or the user, asked,
    // retried until it was (ensureResumeSavedBeforeHandoff). `leaving` holds while it runs; a
    // second check meanwhile gets the first one's answer. The page's leave guard.
    QCoro::Task<bool> leaveCheck();
    // The same for a state that may be gone (then the answer is yes).
    static QCoro::Task<bool> leaveCheckOf(GuardedPointer<ResumeDetailState> state);
    // What runs once leaving was allowed (the presenter pops the page).
    void setLeaveAction(std::function<void()> action) { m_leaveAction = std::move(action); }
    // The history page covers the whole window (over the expanded dialog) rather than the content.
    void setPagesOverWindow(bool over) { m_pagesOverWindow = over; }

Q_SIGNALS:
    void selectedTabChanged();
    void busyChanged();
    void analysisChanged();
    void languageChanged();
    // A leave check has answered.
    void leaveChecked(bool allowed);

private:
    [[nodiscard]] AppLocalizations l10n() const;
    QCoro::Task<bool> passSaveGate();

    ResumeDetailServices m_services;
    Thread m_thread;
    QPointer<ResumeViewModel> m_resumes;
    std::unique_ptr<ResumeAnalysisViewModel> m_analysis;
    ResumeAnalysisWorkspace *m_workspace;
    ResumeSaveGate *m_saveGate;
    ResumeWorkspaceTab m_selectedTab;
    std::optional<int> m_topicIndex;
    bool m_started = false;
    bool m_starting = false;
    bool m_leaving = false;
    std::function<void()> m_leaveAction;
    bool m_pagesOverWindow = false;
    QMetaObject::Connection m_lifecycle;
};

// The expanded detail's dialog: the shown resume's panel, the other resumes it can switch to, and
// closing. Switching and closing first make sure the shown resume's queued save has gone out; while
// either runs the panel takes no input. A switch replaces the panel (and with it the analysis view
// model) and keeps the tab, without the first topic.
class ExpandedResumeDetailHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the resume detail's presenter")
    Q_PROPERTY(vq::ResumeDetailState *panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(bool switching READ switching NOTIFY busyChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY busyChanged)
    // The switcher's entries, in list order: [{id, title, current}].
    Q_PROPERTY(QVariantList resumes READ resumeRows NOTIFY panelChanged)
    // More than one resume: the title is a switcher.
    Q_PROPERTY(bool canSwitch READ canSwitch CONSTANT)
    Q_PROPERTY(vq::ResumeSaveGate *saveGate READ saveGate CONSTANT)

public:
    // Makes the panel of a thread: its state with a new analysis view model; none when the resume
    // view model it reads has gone (the switch then fails as a failed read does).
    using PanelFactory = std::function<std::unique_ptr<ResumeDetailState>(const Thread &thread, ResumeWorkspaceTab tab, std::optional<int> topic)>;

    ExpandedResumeDetailHost(std::unique_ptr<ResumeDetailState> first, QList<Thread> resumes, PanelFactory factory, NotificationManager *notifications,
                             std::function<bool()> chinese, QObject *parent = nullptr);
    ~ExpandedResumeDetailHost() override;

    [[nodiscard]] ResumeDetailState *panel() const { return m_panel.get(); }
    [[nodiscard]] bool switching() const { return m_switching; }
    [[nodiscard]] bool closing() const { return m_closing; }
    [[nodiscard]] QVariantList resumeRows() const;
    [[nodiscard]] bool canSwitch() const { return m_resumes.size() > 1; }
    [[nodiscard]] ResumeSaveGate *saveGate() const { return m_saveGate; }

    // The switcher's choice: the resume of that id (the first in the list), on the panel's tab.
    Q_INVOKABLE void switchResume(const QString &id);
    QCoro::Task<void> switchFlow(Thread thread, ResumeWorkspaceTab tab);
    // The close button, the compact bar's back, Escape and the system back.
    Q_INVOKABLE void close();
    QCoro::Task<void> closeFlow();
    // Whether the dialog may go now: the shown resume's latest edit has been saved (or the user,
    // asked, retried until it was). `closing` holds while it runs; a second check meanwhile gets
    // the first one's answer; during a switch the answer is the switch's own check of that save.
    // The dialog page's leave guard.
    QCoro::Task<bool> leaveCheck();
    static QCoro::Task<bool> leaveCheckOf(GuardedPointer<ExpandedResumeDetailHost> host);
    // Runs the close action; the dialog calls it once its leaving animation is over.
    Q_INVOKABLE void finishClose();
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

Q_SIGNALS:
    void panelChanged();
    void busyChanged();
    // Closing was allowed: the dialog animates out, then calls finishClose().
    void closeApproved();
    // A leave check has answered.
    void leaveChecked(bool allowed);
    // A switch has made sure of the shown resume's save (or the user chose to stay).
    void switchSaveChecked(bool saved);

private:
    std::unique_ptr<ResumeDetailState> m_panel;
    QList<Thread> m_resumes;
    PanelFactory m_factory;
    NotificationManager *m_notifications;
    std::function<bool()> m_chinese;
    ResumeSaveGate *m_saveGate;
    bool m_switching = false;
    // The running switch has had the shown resume's save made sure of.
    bool m_switchSaved = false;
    bool m_closing = false;
    bool m_checking = false;
    bool m_closeApproved = false;
    bool m_closed = false;
    std::function<void()> m_closeAction;
};

} // namespace vq
