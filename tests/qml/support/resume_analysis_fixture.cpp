#include "resume_analysis_fixture.h"
#include "counting_user_repository.h"

#include "fake_cloud_interview.h"
#include "in_memory_secure_token_store.h"

#include "storage/shared_preferences_service.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

namespace vq::test {

namespace {

const QString kPreviewResume = QStringLiteral("7");

class PreviewAnalytics final : public AppAnalyticsService
{
public:
    QCoro::Task<bool> track(QString, AnalyticsProperties) override { co_return true; }
};

// The pending store over its own in-memory preferences.
class PreviewPendingStore final : public ResumeAnalysisPendingCreateStore
{
public:
    PreviewPendingStore()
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

} // namespace

ResumeAnalysisFixture::ResumeAnalysisFixture()
    : m_interviewRepository(m_interviewApi, ApiOrigin::parse(m_api.cloud.origin()), m_api.preferences, m_api.clock,
                            std::make_shared<InterviewLanguageCatalogCacheState>())
    , m_users(std::make_unique<CountingUserRepository>())
    , m_analytics(std::make_unique<PreviewAnalytics>())
    , m_pending(std::make_unique<PreviewPendingStore>())
{
    m_api.signIn();
    m_resumes = std::make_unique<ResumeViewModel>(m_interviewRepository);
    m_api.cloud.area<FakeAnalysisCloud>().setClock([this] { return m_api.clock.nowMs(); });
    m_api.cloud.area<FakeInterviewCloud>().addResume(QStringLiteral("后端简历"), kPreviewResume);
}

ResumeAnalysisFixture::~ResumeAnalysisFixture()
{
    delete m_item;
    m_workspace.setViewModel(nullptr);
    m_history.setViewModel(nullptr);
    if (m_viewModel) {
        m_viewModel->dispose();
    }
}

void ResumeAnalysisFixture::show(QQuickView &view, const QString &state)
{
    auto &analyses = m_api.cloud.area<FakeAnalysisCloud>();
    const qint64 now = m_api.clock.nowMs();
    const auto ago = [now](int minutes) { return now - qint64(minutes) * 60'000; };
    if (state == QLatin1String("setup-points")) {
        analyses.setConfig(FakeAnalysisCloud::defaultConfig(true));
        m_users->balance = 25;
    } else if (state == QLatin1String("progress")) {
        analyses.addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), ago(60));
        analyses.addAttempt(7, QStringLiteral("running"), QJsonValue(QJsonValue::Undefined), ago(1));
    } else if (state == QLatin1String("failure")) {
        const qint64 id = analyses.addAttempt(7, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), ago(5));
        analyses.attempt(id).errorMessage = QStringLiteral("分析服务暂时繁忙，请稍后重新分析。");
    } else if (state == QLatin1String("report") || state == QLatin1String("history")) {
        analyses.addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(), ago(60 * 24 * 3));
        analyses.addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedReportV5(), ago(60 * 5));
        const qint64 failed = analyses.addAttempt(7, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), ago(30));
        analyses.attempt(failed).title = QString();
    } else if (state == QLatin1String("report-older")) {
        const qint64 id = analyses.addAttempt(7, QStringLiteral("succeeded"), FakeAnalysisCloud::detailedOlderReport(), ago(60));
        analyses.attempt(id).isStale = true;
    } else if (state == QLatin1String("unavailable")) {
        const qint64 id = analyses.addAttempt(7, QStringLiteral("succeeded"), QJsonValue(QJsonValue::Undefined), ago(60));
        analyses.attempt(id).errorCode = QStringLiteral("REPORT_PARSE_FAILED");
        analyses.attempt(id).errorMessage = QStringLiteral("报告格式无法解析");
    }

    m_viewModel = std::make_unique<ResumeAnalysisViewModel>(*m_analytics, *m_pending, m_repository, *m_resumes, kPreviewResume, *m_users,
                                                            m_api.clock);
    m_workspace.setViewModel(m_viewModel.get());
    m_history.setViewModel(m_viewModel.get());
    const bool history = state == QLatin1String("history");
    const bool wide = view.width() >= 800;
    QQmlComponent component(view.engine());
    component.setData(history ? "import QtQuick\nimport Velmotin.Core\nimport Velmotin.ResumeAnalysis\n"
                                "ResumeAnalysisHistoryScreen { required property ResumeAnalysisWorkspace workspace; property bool compact }"
                              : "import QtQuick\nimport Velmotin.Core\nimport Velmotin.ResumeAnalysis\n"
                                "Rectangle { id: page; color: AppTheme.pageBackground\n"
                                "  required property ResumeAnalysisWorkspace workspace; required property ResumeAnalysisHistory history\n"
                                "  property bool compact: true\n"
                                "  ResumeAnalysisWorkspaceView { anchors.fill: parent; workspace: page.workspace; compact: page.compact } }",
                      QUrl(QStringLiteral("qrc:/preview/ResumeAnalysis.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("workspace"), QVariant::fromValue<QObject *>(&m_workspace)},
                                                             {QStringLiteral("history"), QVariant::fromValue<QObject *>(&m_history)},
                                                             {QStringLiteral("compact"), !wide}},
                                                            view.rootContext());
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        qCritical() << component.errors();
        delete object;
        return;
    }
    m_item->setParentItem(view.contentItem());
    m_item->setSize(view.contentItem()->size());
    m_item->setZ(100);

    startDetached([](ResumeAnalysisViewModel *vm, ApiRig *api, QString shownState) -> QCoro::Task<void> {
        co_await vm->load();
        if (shownState == QLatin1String("setup-points")) {
            vm->selectDisplayTier(ResumeAnalysisDisplayTier::deep);
        } else if (shownState == QLatin1String("progress")) {
            // Some time into the analysis.
            api->clock.advance(std::chrono::seconds(42));
        }
    }(m_viewModel.get(), &m_api, state),
                  "preview resume analysis");
}

} // namespace vq::test
