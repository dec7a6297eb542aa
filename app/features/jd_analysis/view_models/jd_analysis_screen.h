#pragma once

#include "jd_analysis/view_models/jd_analysis_view_model.h"

#include "interview/domain/interview_jd_attachment.h"

#include "navigation/route_extras.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class JdImagePicker;
class Navigator;
class NotificationManager;

// Hands an analysed job description to the next interview from outside an interview's settings:
// to Home, closing the pages above it. The copilot, above this feature, provides it.
class JdAnalysisInterviewStarter
{
public:
    virtual ~JdAnalysisInterviewStarter();
    virtual void startInterview(Navigator &navigator, QQuickItem *context, const InterviewJdAttachment &attachment) = 0;
};

// What the screen reaches beyond its view model; each may be absent.
struct JdAnalysisScreenServices {
    Navigator &navigator;
    JdImagePicker *imagePicker = nullptr;
    NotificationManager *notifications = nullptr;
    JdAnalysisInterviewStarter *interviewStarter = nullptr;
    // Chooses the language of the texts that follow it (the snack bar).
    std::function<bool()> chinese;
};

// The ways out of the screen that its route gives; an absent one is not offered.
struct JdAnalysisScreenActions {
    std::function<void()> onCreate;
    std::function<void(qint64)> onOpenDetail;
    std::function<void()> onCompactBack;
    std::function<void(InterviewJdAttachment)> onUseForInterview;
    std::function<void()> onClose;
};

// The job-description analysis screen (/jd-analysis and the interview's job picker): owns its view
// model (loaded at once, disposed with the screen), the page the compact layout shows, the route's
// actions, and the screenshot pick (one at a time; a pick that ends after the screen went away
// attaches nothing). The selected attempt reaches QML as `attempt`, drawn by the report views.
class JdAnalysisScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the job-description analysis routes")
    Q_PROPERTY(vq::JdAnalysisViewModel *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(int compactMode READ compactModeValue CONSTANT)
    Q_PROPERTY(bool hasCompactBack READ hasCompactBack CONSTANT)
    Q_PROPERTY(bool hasClose READ hasClose CONSTANT)
    Q_PROPERTY(bool picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(QVariantMap attempt READ attempt NOTIFY attemptChanged)
    Q_PROPERTY(QString compactTitle READ compactTitle NOTIFY changed)
    Q_PROPERTY(QVariant appBarAttachment READ appBarAttachment NOTIFY changed)
    Q_PROPERTY(QVariant selectingSummary READ selectingSummary NOTIFY changed)
    Q_PROPERTY(QVariant costLine READ costLine NOTIFY changed)

public:
    enum CompactMode { Dashboard, Create, Detail };
    Q_ENUM(CompactMode)

    JdAnalysisScreenState(std::unique_ptr<JdAnalysisViewModel> viewModel, JdAnalysisCompactMode compactMode,
                          JdAnalysisScreenActions actions, JdAnalysisScreenServices services, QObject *parent = nullptr);
    ~JdAnalysisScreenState() override;

    [[nodiscard]] JdAnalysisViewModel *viewModel() const { return m_viewModel.get(); }
    [[nodiscard]] JdAnalysisCompactMode compactMode() const { return m_compactMode; }
    [[nodiscard]] bool hasCompactBack() const { return bool(m_actions.onCompactBack) || bool(m_actions.onClose); }
    [[nodiscard]] bool hasClose() const { return bool(m_actions.onClose); }
    [[nodiscard]] bool picking() const { return m_picking; }
    // The selected attempt for the report views; empty when none. Replaced only when the attempt
    // itself changes, so a redraw for anything else keeps the report's open disclosures and scroll.
    [[nodiscard]] QVariantMap attempt() const { return m_attempt; }
    // "添加岗位" on the create page while no attempt is shown or opening; "岗位" otherwise.
    [[nodiscard]] QString compactTitle() const;
    // The narrow top bar's "use for interview": only off the dashboard, for a succeeded attempt
    // with a schema-1 report and none of schema 2 (that one carries its own button). A map
    // {attemptId, title} or none.
    [[nodiscard]] QVariant appBarAttachment() const;
    [[nodiscard]] std::optional<InterviewJdAttachment> compactAppBarAttachment() const;
    // The summary of the attempt being opened (or shown), for the loading placeholder; none when
    // not in page 1.
    [[nodiscard]] QVariant selectingSummary() const;
    // {text, short} for the selected tier, or none.
    [[nodiscard]] QVariant costLine() const;

    Q_INVOKABLE void create();
    Q_INVOKABLE void openDetail(qint64 attemptId);
    // The top bar's back: the route's back, else its close.
    Q_INVOKABLE void back();
    Q_INVOKABLE void close();
    // The effective use-for-interview: the route's when it has one, else the hand-over to Home.
    Q_INVOKABLE void useForInterview(QQuickItem *context, qint64 attemptId, const QString &title);
    // The create form's upload control; a second call while one runs does nothing.
    Q_INVOKABLE void pickImage();
    Q_INVOKABLE void refreshAttempts();
    // The route's initial topic for the report of `attemptId` (none: an invalid value), until the
    // report says it has been brought into view: the layout shown first may not be the one that
    // shows it.
    Q_INVOKABLE QVariant initialTopicIndex(qint64 attemptId);
    Q_INVOKABLE void markInitialTopicShown(qint64 attemptId);

    QCoro::Task<void> pickImageFlow();

Q_SIGNALS:
    void changed();
    void attemptChanged();
    void pickingChanged();

private:
    [[nodiscard]] int compactModeValue() const { return int(m_compactMode); }
    void setPicking(bool picking);
    void followSelectedAttempt();
    void showImageReadError();

    std::unique_ptr<JdAnalysisViewModel> m_viewModel;
    JdAnalysisCompactMode m_compactMode;
    JdAnalysisScreenActions m_actions;
    JdAnalysisScreenServices m_services;
    bool m_picking = false;
    std::optional<JdAnalysisAttemptDetail> m_shownAttempt;
    QHash<qint64, std::optional<int>> m_initialTopics;
    QVariantMap m_attempt;
};

} // namespace vq
