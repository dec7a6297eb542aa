#include "home_scaffold_state.h"

#include "home/view_models/home_navigation.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"
#include "auth/data/auth_repository.h"
#include "purchase/view_models/paywall_presenter.h"
#include "resumes/import/resume_import_coordinator.h"

#include "navigation/navigator.h"
#include "qml/notifications/notification_manager.h"
#include "qml/web/url_launcher.h"
#include "qml/web/web_pages.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QUrl>

namespace vq {

namespace {

QString groupedPoints(qint64 points)
{
    const QString digits = QString::number(points < 0 ? -points : points);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.append(QLatin1Char(','));
        }
        out.append(digits[i]);
    }
    return points < 0 ? QLatin1Char('-') + out : out;
}

} // namespace

HomeScaffoldState::HomeScaffoldState(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    connect(&m_services.navigator, &Navigator::locationChanged, this, &HomeScaffoldState::locationChanged);
}

HomeScaffoldState::~HomeScaffoldState()
{
    markGone(this);
}

QString HomeScaffoldState::path() const
{
    return QUrl(m_services.navigator.location()).path();
}

int HomeScaffoldState::bottomBarIndex() const
{
    return homeBottomBarIndex(path());
}

QString HomeScaffoldState::sidebarRoute() const
{
    return homeSidebarSelectedRoute(path());
}

void HomeScaffoldState::openBottomBar(const QString &route)
{
    m_services.navigator.go(route);
}

void HomeScaffoldState::openSidebarTab(const QString &route)
{
    // Only the tab's own page, alone, stays as it is. A page of the tab's family (a job
    // description or the knowledge base under "资料") or a page pushed over the tab's page is left
    // for the tab: the selected entry is the way back to it.
    if (path() == route && !m_services.navigator.canPop()) {
        return;
    }
    m_services.navigator.go(route);
}

void HomeScaffoldState::setSidebarShown(bool shown)
{
    if (shown == m_sidebarShown) {
        return;
    }
    m_sidebarShown = shown;
    if (shown) {
        m_importSignature.clear();
        if (m_services.pointsChanged) {
            connect(m_services.pointsChanged, &PointsChangedSignal::changed, this, &HomeScaffoldState::queueProfileRefresh);
        }
        if (m_services.imports) {
            connect(m_services.imports, &ResumeImportCoordinator::changed, this, &HomeScaffoldState::onImportsChanged);
        }
        queueProfileRefresh();
    } else {
        if (m_services.pointsChanged) {
            disconnect(m_services.pointsChanged, nullptr, this, nullptr);
        }
        if (m_services.imports) {
            disconnect(m_services.imports, nullptr, this, nullptr);
        }
        m_pending = 0;
        ++m_footerGeneration;
    }
    Q_EMIT sidebarShownChanged();
}

void HomeScaffoldState::onImportsChanged()
{
    QStringList jobs;
    for (const ResumeImportSession &session : m_services.imports->sessions()) {
        if (!session.job) {
            continue;
        }
        const ResumeImportJob &job = *session.job;
        QString billing;
        if (job.billingMethod) {
            billing = *job.billingMethod == ResumeImportBillingMethod::points ? QStringLiteral("points") : QStringLiteral("quota");
        }
        jobs.append(QStringLiteral("%1/%2/%3/%4")
                        .arg(job.jobId)
                        .arg(job.version)
                        .arg(billing, job.billedPoints ? QString::number(*job.billedPoints) : QString()));
    }
    const QString signature = jobs.join(QLatin1Char(';'));
    if (signature == m_importSignature) {
        return;
    }
    m_importSignature = signature;
    queueProfileRefresh();
}

void HomeScaffoldState::queueProfileRefresh()
{
    // One run per request, never overlapping: a request while one runs adds one more run after it.
    ++m_pending;
    if (m_refreshing) {
        return;
    }
    startDetached(refreshProfile(), "sidebar profile");
}

QCoro::Task<void> HomeScaffoldState::refreshProfile()
{
    m_refreshing = true;
    while (m_pending > 0) {
        --m_pending;
        ++m_refreshesRun;
        const int generation = m_footerGeneration;
        m_loaded = false;
        m_phone = QStringLiteral("—");
        m_balance = QStringLiteral("—");
        Q_EMIT profileChanged();
        const Result<UserProfile> profile = co_await guarded(this, m_services.users.getUserProfile());
        // The footer went (and perhaps came back, with a load of its own queued) meanwhile.
        if (generation != m_footerGeneration) {
            continue;
        }
        if (profile.isOk()) {
            m_loaded = true;
            m_phone = profile.value().phone.isEmpty() ? QStringLiteral("—") : maskFooterPhone(profile.value().phone);
            m_balance = groupedPoints(profile.value().point);
        }
        Q_EMIT profileChanged();
    }
    m_refreshing = false;
}

void HomeScaffoldState::purchase()
{
    startDetached(purchaseFlow(), "sidebar purchase");
}

QCoro::Task<void> HomeScaffoldState::purchaseFlow()
{
    if (!m_services.paywall) {
        co_return;
    }
    const bool bought = co_await guarded(this, m_services.paywall->showPaywall(m_services.navigator, QStringLiteral("sidebar")));
    if (!bought) {
        co_return;
    }
    queueProfileRefresh();
    if (m_services.pointsChanged) {
        m_services.pointsChanged->notify();
    }
}

void HomeScaffoldState::openExternal(const QString &path)
{
    bool opened = false;
    try {
        opened = m_services.launcher && m_services.launcher->openUrl(productWebPage(path));
    } catch (const std::exception &) {
        opened = false;
    }
    if (!opened && m_services.notifications) {
        const bool zh = !m_services.chinese || m_services.chinese();
        m_services.notifications->showErrorToast(zh ? QStringLiteral("出错了，请稍后再试。") : QStringLiteral("An error occurred, please try again later."));
    }
}

void HomeScaffoldState::logout()
{
    if (m_services.auth) {
        startDetached(m_services.auth->logout(), "sidebar logout");
    }
}

} // namespace vq
