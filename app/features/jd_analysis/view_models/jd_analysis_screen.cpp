#include "jd_analysis_screen.h"

#include "jd_analysis/services/jd_image_intake.h"
#include "jd_analysis/view_models/jd_report_format.h"

#include "qml/notifications/notification_manager.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcJdAnalysisScreen, "vq.JdAnalysisScreen", QtInfoMsg)

namespace vq {

JdAnalysisInterviewStarter::~JdAnalysisInterviewStarter() = default;

JdAnalysisScreenState::JdAnalysisScreenState(std::unique_ptr<JdAnalysisViewModel> viewModel, JdAnalysisCompactMode compactMode,
                                             JdAnalysisScreenActions actions, JdAnalysisScreenServices services, QObject *parent)
    : QObject(parent)
    , m_viewModel(std::move(viewModel))
    , m_compactMode(compactMode)
    , m_actions(std::move(actions))
    , m_services(std::move(services))
{
    connect(m_viewModel.get(), &JdAnalysisViewModel::changed, this, [this] {
        followSelectedAttempt();
        Q_EMIT changed();
    });
    startDetached(m_viewModel->load(), "JD analysis load");
}

JdAnalysisScreenState::~JdAnalysisScreenState()
{
    markGone(this);
    m_viewModel->dispose();
}

void JdAnalysisScreenState::followSelectedAttempt()
{
    const auto &selected = m_viewModel->selectedAttempt();
    if (selected == m_shownAttempt) {
        return;
    }
    m_shownAttempt = selected;
    m_attempt = selected ? jdAttemptDetailToVariant(*selected) : QVariantMap();
    Q_EMIT attemptChanged();
}

QString JdAnalysisScreenState::compactTitle() const
{
    if (m_compactMode == JdAnalysisCompactMode::create && !m_viewModel->selectedAttempt() && !m_viewModel->isLoadingAttempt()) {
        return QStringLiteral("添加岗位");
    }
    return QStringLiteral("岗位");
}

std::optional<InterviewJdAttachment> JdAnalysisScreenState::compactAppBarAttachment() const
{
    const auto &selected = m_viewModel->selectedAttempt();
    if (m_compactMode == JdAnalysisCompactMode::dashboard || !selected || selected->reportV2 || !selected->report
        || selected->status != JdAnalysisAttemptStatus::succeeded) {
        return std::nullopt;
    }
    return InterviewJdAttachment{selected->attemptId, selected->report->hero.title};
}

QVariant JdAnalysisScreenState::appBarAttachment() const
{
    const auto attachment = compactAppBarAttachment();
    if (!attachment) {
        return {};
    }
    return QVariantMap{{QStringLiteral("attemptId"), attachment->attemptId}, {QStringLiteral("title"), attachment->title}};
}

QVariant JdAnalysisScreenState::selectingSummary() const
{
    std::optional<qint64> id = m_viewModel->loadingAttemptId();
    if (!id && m_viewModel->selectedAttempt()) {
        id = m_viewModel->selectedAttempt()->attemptId;
    }
    if (!id) {
        return {};
    }
    for (const JdAnalysisAttemptSummary &summary : m_viewModel->attempts()) {
        if (summary.attemptId == *id) {
            return QVariantMap{{QStringLiteral("title"), summary.title}, {QStringLiteral("status"), int(summary.status)}};
        }
    }
    return {};
}

QVariant JdAnalysisScreenState::costLine() const
{
    const auto tier = m_viewModel->selectedTier();
    if (!tier) {
        return {};
    }
    const JdCostLine line = jdCostLine(tier->points, m_viewModel->pointsBalance());
    return QVariantMap{{QStringLiteral("text"), line.text}, {QStringLiteral("short"), line.isShort}};
}

void JdAnalysisScreenState::create()
{
    if (m_actions.onCreate) {
        m_actions.onCreate();
    }
}

void JdAnalysisScreenState::openDetail(qint64 attemptId)
{
    if (m_actions.onOpenDetail) {
        m_actions.onOpenDetail(attemptId);
    }
}

void JdAnalysisScreenState::back()
{
    if (m_actions.onCompactBack) {
        m_actions.onCompactBack();
    } else if (m_actions.onClose) {
        m_actions.onClose();
    }
}

void JdAnalysisScreenState::close()
{
    if (m_actions.onClose) {
        m_actions.onClose();
    }
}

void JdAnalysisScreenState::useForInterview(QQuickItem *context, qint64 attemptId, const QString &title)
{
    const InterviewJdAttachment attachment{attemptId, title};
    if (m_actions.onUseForInterview) {
        m_actions.onUseForInterview(attachment);
    } else if (m_services.interviewStarter) {
        m_services.interviewStarter->startInterview(m_services.navigator, context, attachment);
    }
}

void JdAnalysisScreenState::refreshAttempts()
{
    startDetached(m_viewModel->refreshAttempts(), "JD analysis list refresh");
}

QVariant JdAnalysisScreenState::initialTopicIndex(qint64 attemptId)
{
    if (!m_initialTopics.contains(attemptId)) {
        m_initialTopics.insert(attemptId, m_viewModel->takeInitialTopicIndex(attemptId));
    }
    const std::optional<int> topic = m_initialTopics.value(attemptId);
    return topic ? QVariant(*topic) : QVariant();
}

void JdAnalysisScreenState::markInitialTopicShown(qint64 attemptId)
{
    m_initialTopics.insert(attemptId, std::nullopt);
}

void JdAnalysisScreenState::pickImage()
{
    if (m_picking) {
        return;
    }
    startDetached(pickImageFlow(), "JD image pick");
}

void JdAnalysisScreenState::setPicking(bool picking)
{
    if (m_picking != picking) {
        m_picking = picking;
        Q_EMIT pickingChanged();
    }
}

void JdAnalysisScreenState::showImageReadError()
{
    if (m_services.notifications) {
        const bool chinese = !m_services.chinese || m_services.chinese();
        m_services.notifications->showErrorToast(chinese ? QStringLiteral("无法读取这张图片，请换一张截图重试。")
                                                         : QStringLiteral("This image could not be read. Try another screenshot."));
    }
}

QCoro::Task<void> JdAnalysisScreenState::pickImageFlow()
{
    if (m_picking) {
        co_return;
    }
    setPicking(true);
    // This build runs the desktop variant: screenshots come from files, without asking.
    std::optional<JdPickedImage> picked;
    if (m_services.imagePicker) {
        try {
            picked = co_await guarded(this, m_services.imagePicker->pickFromFiles());
        } catch (const JdImageReadException &) {
            showImageReadError();
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            qCWarning(lcJdAnalysisScreen).noquote() << "JD image picker failed:" << exceptionText(std::current_exception());
            showImageReadError();
        }
    }
    setPicking(false);
    if (picked) {
        co_await guarded(this, m_viewModel->attachImage(picked->bytes, picked->contentType, picked->name));
    }
}

} // namespace vq
