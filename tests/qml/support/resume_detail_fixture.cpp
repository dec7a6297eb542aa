#include "resume_detail_fixture.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_interview.h"
#include "idle_navigator.h"
#include "in_memory_secure_token_store.h"
#include "quick_items.h"

#include "resume_analysis/view_models/resume_analysis_view_model.h"
#include "resume_detail_qml.h"

#include "l10n/localization.h"
#include "qml/theme/app_theme.h"
#include "storage/shared_preferences_service.h"
#include "utils/detached_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace vq::test {

namespace {

class DetailPreviewAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString, AnalyticsProperties) override { co_return true; }
};

class DetailPreviewPendingStore final : public ResumeAnalysisPendingCreateStore
{
public:
    DetailPreviewPendingStore()
        : m_service(m_store, m_tokens)
        , m_inner(m_service)
    {
    }
    QCoro::Task<Result<void>> write(ResumeAnalysisPendingCreateRecord record) override { return m_inner.write(std::move(record)); }
    QCoro::Task<Result<std::optional<ResumeAnalysisPendingCreateRecord>>> read(qint64 resumeId) override { return m_inner.read(resumeId); }
    QCoro::Task<Result<void>> clear(qint64 resumeId) override { return m_inner.clear(resumeId); }

private:
    InMemoryPreferencesStore m_store;
    InMemorySecureTokenStore m_tokens;
    SharedPreferencesService m_service;
    SharedPreferencesResumeAnalysisPendingCreateStore m_inner;
};

// Presses the button `name` once it is shown and enabled (the history menu waits for the attempts).
void openWhenReady(QPointer<QQuickItem> root, QString name, int triesLeft)
{
    if (!root || triesLeft <= 0) {
        return;
    }
    QTimer::singleShot(200, root, [root, name, triesLeft] {
        QQuickItem *found = findShownItem(root, name);
        if (found && found->isEnabled()) {
            QMetaObject::invokeMethod(found, "clicked");
            return;
        }
        openWhenReady(root, name, triesLeft - 1);
    });
}

} // namespace

ResumeDetailFixture::ResumeDetailFixture()
    : m_interviewRepository(m_interviewApi, ApiOrigin::parse(m_api.cloud.origin()), m_api.preferences, m_api.clock,
                            std::make_shared<InterviewLanguageCatalogCacheState>())
    , m_users(std::make_unique<CountingUserRepository>())
    , m_analytics(std::make_unique<DetailPreviewAnalytics>())
    , m_pending(std::make_unique<DetailPreviewPendingStore>())
    , m_navigator(std::make_unique<IdleNavigator>(QStringLiteral("/resumes")))
{
    m_api.signIn();
    auto &interview = m_api.cloud.area<FakeInterviewCloud>();
    interview.addResume(QStringLiteral("后端工程师简历"), QStringLiteral("101"), FakeInterviewCloud::demoResumeZh());
    interview.addResume(QStringLiteral("Product manager resume"), QStringLiteral("102"), FakeInterviewCloud::demoResumeEn());
    auto &analyses = m_api.cloud.area<FakeAnalysisCloud>();
    analyses.setClock([this] { return m_api.clock.nowMs(); });
    const qint64 now = m_api.clock.nowMs();
    const auto ago = [now](int minutes) { return now - qint64(minutes) * 60'000; };
    analyses.addAttempt(101, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(), ago(60 * 24 * 3));
    analyses.addAttempt(101, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), ago(60 * 5));
    const qint64 failed = analyses.addAttempt(101, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), ago(30));
    analyses.attempt(failed).title = QString();
    m_resumes = std::make_unique<ResumeViewModel>(m_interviewRepository);
}

ResumeDetailFixture::~ResumeDetailFixture()
{
    delete m_item;
    m_host.reset();
    m_page.reset();
}

void ResumeDetailFixture::show(QQuickView &view, const QString &state)
{
    if (state == QLatin1String("badges")) {
        showBadges(view);
        return;
    }
    // Still pictures: the dialog stands at once.
    AppTheme::of(*view.engine())->setReducedMotion(true);
    startDetached(
        [](ResumeDetailFixture *self, QQuickView *view, QString state) -> QCoro::Task<void> {
            co_await self->m_resumes->getResume().execute(QStringLiteral("101"));
            const Thread thread = self->m_resumes->getResume().result()->value();
            // The switcher offers the first page of resumes.
            for (int tries = 0; tries < 100 && !self->m_resumes->firstPageSettled(); ++tries) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            }
            ResumeDetailServices services{*self->m_navigator};
            services.chinese = [localization = QPointer<Localization>(Localization::of(*view->engine()))] {
                return !localization || localization->isZh();
            };
            auto analysisFor = [self](const Thread &t) {
                return std::make_unique<ResumeAnalysisViewModel>(*self->m_analytics, *self->m_pending, self->m_repository, *self->m_resumes,
                                                                 t.id, *self->m_users, self->m_api.clock);
            };
            const bool analysis = state.endsWith(QLatin1String("analysis"));
            const ResumeWorkspaceTab tab = analysis ? ResumeWorkspaceTab::analysis : ResumeWorkspaceTab::content;
            const char *url = nullptr;
            QVariantMap properties;
            if (state.startsWith(QLatin1String("page"))) {
                self->m_page = std::make_unique<ResumeDetailState>(services, thread, *self->m_resumes, analysisFor(thread), tab, std::nullopt);
                self->m_page->start();
                url = resume_detail_qml::ResumeDisplayScreen;
                properties.insert(QStringLiteral("detail"), QVariant::fromValue<QObject *>(self->m_page.get()));
            } else {
                auto first = std::make_unique<ResumeDetailState>(services, thread, *self->m_resumes, analysisFor(thread), tab, std::nullopt);
                self->m_host = std::make_unique<ExpandedResumeDetailHost>(
                    std::move(first), self->m_resumes->threads(),
                    [services, self, analysisFor](const Thread &t, ResumeWorkspaceTab chosen, std::optional<int> topic) {
                        return std::make_unique<ResumeDetailState>(services, t, *self->m_resumes, analysisFor(t), chosen, topic);
                    },
                    nullptr, services.chinese);
                self->m_host->panel()->start();
                url = resume_detail_qml::ExpandedResumeDetailDialog;
                properties.insert(QStringLiteral("host"), QVariant::fromValue<QObject *>(self->m_host.get()));
            }
            QQmlComponent component(view->engine(), QUrl(QLatin1String(url)));
            QObject *object = component.createWithInitialProperties(properties, view->rootContext());
            self->m_item = qobject_cast<QQuickItem *>(object);
            if (!self->m_item) {
                qCritical() << component.errors();
                delete object;
                co_return;
            }
            self->m_item->setParentItem(view->contentItem());
            self->m_item->setSize(view->contentItem()->size());
            self->m_item->setZ(100);
            const QString button = state == QLatin1String("dialog-history") ? QStringLiteral("resume-detail-history-menu")
                                   : state == QLatin1String("dialog-switcher") ? QStringLiteral("resume-switcher")
                                                                                : QString();
            if (!button.isEmpty()) {
                openWhenReady(QPointer<QQuickItem>(self->m_item), button, 20);
            }
        }(this, &view, state),
        "preview resume detail");
}

void ResumeDetailFixture::showBadges(QQuickView &view)
{
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.ResumeAnalysis\n"
                      "Rectangle { color: AppTheme.pageBackground\n"
                      "  Column { x: 16; y: 16; spacing: 4\n"
                      "    Repeater { model: ['running', 'updating', 'ready', 'readyUpdateFailed', 'failed', 'none', 'unavailable']\n"
                      "      delegate: Rectangle { required property string modelData; width: 340; height: 52; color: AppTheme.white\n"
                      "        border.color: AppTheme.border; radius: 8\n"
                      "        Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: parent.modelData; font: AppTheme.bodySmall }\n"
                      "        ResumeAnalysisStatusAction { anchors.right: parent.right; width: 170; height: parent.height; status: parent.modelData } } }\n"
                      "    Rectangle { width: 340; height: 52; color: AppTheme.white; border.color: AppTheme.border; radius: 8\n"
                      "      Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: 'preparing'; font: AppTheme.bodySmall }\n"
                      "      ResumeAnalysisStatusAction { anchors.right: parent.right; width: 170; height: parent.height; status: 'ready'; isPreparing: true } }\n"
                      "    Rectangle { width: 340; height: 52; color: AppTheme.white; border.color: AppTheme.border; radius: 8\n"
                      "      Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: 'narrow (100)'; font: AppTheme.bodySmall }\n"
                      "      ResumeAnalysisStatusAction { anchors.right: parent.right; width: 100; height: parent.height; status: 'readyUpdateFailed' } }\n"
                      "  } }",
                      QUrl(QStringLiteral("qrc:/preview/ResumeAnalysisBadges.qml")));
    QObject *object = component.create(view.rootContext());
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        qCritical() << component.errors();
        delete object;
        return;
    }
    m_item->setParentItem(view.contentItem());
    m_item->setSize(view.contentItem()->size());
    m_item->setZ(100);
}

} // namespace vq::test
