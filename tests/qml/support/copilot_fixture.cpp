#include "copilot_fixture.h"

#include "jd_analysis_repository_stub.h"

#include "api/api_errors.h"

#include <QDateTime>

#include <functional>

namespace vq::test {

namespace {

CopilotRig *freshRig(std::unique_ptr<CopilotRig> &slot)
{
    slot = std::make_unique<CopilotRig>();
    return slot.get();
}

// Answers each page from `pages` once the gate lets it through.
class GatedJdRepository final : public JdAnalysisRepositoryStub
{
public:
    using Pages = std::function<JdAnalysisAttemptList(int page)>;

    GatedJdRepository(Gate &gate, const bool &failing, Pages pages)
        : m_gate(gate)
        , m_failing(failing)
        , m_pages(std::move(pages))
    {
    }
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override
    {
        co_await m_gate.pass();
        if (m_failing) {
            co_return Result<JdAnalysisAttemptList>::error(ApiError(500, 0, QStringLiteral("{\"code\":500}")));
        }
        co_return Result<JdAnalysisAttemptList>::ok(m_pages(page));
    }

private:
    Gate &m_gate;
    const bool &m_failing;
    Pages m_pages;
};

// Two pages: a queued, a finished and a failed analysis, then a finished one.
JdAnalysisAttemptList pagedAttempts(int page)
{
    if (page == 1) {
        return {{{10, JdAnalysisAttemptStatus::queued, QStringLiteral("数据平台工程师")},
                 {11, JdAnalysisAttemptStatus::succeeded, QStringLiteral("后端开发工程师（支付方向）")},
                 {12, JdAnalysisAttemptStatus::failed, QStringLiteral("运维开发")}},
                2};
    }
    return {{{13, JdAnalysisAttemptStatus::succeeded, QStringLiteral("Senior iOS Engineer")}}, 2};
}

// One page of analyses that are queued, running, failed or abandoned.
JdAnalysisAttemptList unfinishedAttempts(int)
{
    return {{{20, JdAnalysisAttemptStatus::queued, QStringLiteral("数据平台工程师")},
             {21, JdAnalysisAttemptStatus::running, QStringLiteral("运维开发")},
             {22, JdAnalysisAttemptStatus::failed, QStringLiteral("测试开发")},
             {23, JdAnalysisAttemptStatus::abandoned, QStringLiteral("产品经理")}},
            1};
}

} // namespace

CopilotFixture::CopilotFixture(QObject *parent)
    : QObject(parent)
{
    freshRig(m_rig);
}

CopilotFixture::~CopilotFixture()
{
    // A load still held (a test that failed before releasing it) goes through, and finds its
    // selector gone, before the gates and the repositories go.
    m_jdGate.release();
    m_latencyGate.release();
}

void CopilotFixture::start()
{
    m_rig->loaded();
    Q_EMIT restarted();
}

void CopilotFixture::restart()
{
    auto next = std::make_unique<CopilotRig>();
    next->store.values = m_rig->store.values;
    // The old view model stays alive until the fixture goes: screens may still hold it.
    m_retired = std::move(m_rig);
    m_rig = std::move(next);
    start();
}

void CopilotFixture::runSession()
{
    m_rig->coordinator->runSession(m_rig->clock.now());
}

void CopilotFixture::failLanguages()
{
    // What the repository answers when the cloud is unreachable and nothing is cached: the
    // built-in catalog, with the failure.
    m_rig->repository.languages = [](const std::optional<QString> &edge) {
        return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{
            InterviewLanguageCatalog::fallback(QStringLiteral("zh-CN"), edge.value_or(QStringLiteral("main"))),
            std::make_exception_ptr(StateException(QStringLiteral("catalog unreachable")))});
    };
}

void CopilotFixture::failModelTiers()
{
    m_rig->repository.modelTiers = [] {
        return Result<InterviewModelTierCatalog>::error(StateException(QStringLiteral("tiers unreachable")));
    };
}

void CopilotFixture::holdLanguages()
{
    m_rig->repository.languagesGate.close();
}

void CopilotFixture::releaseLanguages()
{
    m_rig->repository.languagesGate.open();
}

void CopilotFixture::setEdgeNodes(const QStringList &nodes)
{
    QList<InterviewEdgeNode> list;
    for (const QString &line : nodes) {
        const QStringList f = line.split(QLatin1Char('|'));
        InterviewEdgeNode node;
        node.id = f.value(0);
        node.region = f.value(1);
        node.pingUrl = QStringLiteral("https://%1.edge.test/ping").arg(node.id);
        node.healthy = f.value(2) == QLatin1String("1");
        node.alive = f.value(3) == QLatin1String("1");
        node.ready = f.value(4) == QLatin1String("1");
        node.readinessChecked = f.value(5) == QLatin1String("1");
        list.append(node);
    }
    m_rig->repository.edgeNodes = [list] { return Result<QList<InterviewEdgeNode>>::ok(list); };
}

void CopilotFixture::setLatency(const QString &nodeId, int milliseconds)
{
    m_rig->probe->latencyMsByHost.insert(nodeId + QStringLiteral(".edge.test"),
                                         milliseconds < 0 ? std::nullopt : std::optional<qint64>(milliseconds));
}

void CopilotFixture::setMainLatency(int milliseconds)
{
    m_rig->probe->latencyMsByHost.insert(QStringLiteral("main.example"),
                                         milliseconds < 0 ? std::nullopt : std::optional<qint64>(milliseconds));
}

void CopilotFixture::holdLatency(const QString &nodeId)
{
    m_latencyGate.close();
    m_rig->probe->gateByHost.insert(nodeId + QStringLiteral(".edge.test"), &m_latencyGate);
}

void CopilotFixture::releaseLatencies()
{
    m_latencyGate.open();
}

void CopilotFixture::setResumes(int pages, int perPage)
{
    m_rig->repository.resumes = [pages, perPage](int page) {
        ListThreads list;
        list.totalPages = pages;
        for (int i = 0; i < perPage; ++i) {
            const QString id = QStringLiteral("r%1-%2").arg(page).arg(i);
            list.threads.append(Thread{id, QStringLiteral("简历 %1-%2").arg(page).arg(i),
                                       QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0)), {}, {}});
        }
        return Result<ListThreads>::ok(list);
    };
}

void CopilotFixture::setHotwords(const QStringList &texts)
{
    m_rig->repository.hotwords = [texts] {
        QList<InterviewHotword> out;
        for (const QString &text : texts) {
            out.append(InterviewHotword{text});
        }
        return Result<QList<InterviewHotword>>::ok(out);
    };
}

void CopilotFixture::holdGeneration()
{
    m_rig->repository.generateGate.close();
}

void CopilotFixture::releaseGeneration()
{
    m_rig->repository.generateGate.open();
}

void CopilotFixture::selectFirstResume()
{
    if (!m_rig->vm->resumes().isEmpty()) {
        m_rig->vm->setInterviewResume(m_rig->vm->resumes().first());
    }
}

void CopilotFixture::addPrompt(const QString &name, const QString &description)
{
    startDetached(m_rig->vm->addInterviewAnswerInstruction(InterviewAnswerInstruction(name, description)), "fixture prompt");
}

InterviewJdSelector *CopilotFixture::jdSelector(int currentId)
{
    if (!m_jd) {
        m_jd = std::make_unique<GatedJdRepository>(m_jdGate, m_jdFailing, pagedAttempts);
    }
    std::optional<InterviewJdAttachment> current;
    if (currentId != 0) {
        current = InterviewJdAttachment{currentId, QStringLiteral("已归档的 JD")};
    }
    return new InterviewJdSelector(*m_jd, current, this);
}

InterviewJdSelector *CopilotFixture::unfinishedJdSelector()
{
    if (!m_unfinishedJd) {
        m_unfinishedJd = std::make_unique<GatedJdRepository>(m_jdGate, m_jdFailing, unfinishedAttempts);
    }
    return new InterviewJdSelector(*m_unfinishedJd, std::nullopt, this);
}

void CopilotFixture::holdJd()
{
    m_jdGate.close();
}

void CopilotFixture::releaseJd()
{
    m_jdGate.open();
}

void CopilotFixture::failJdPages(bool failing)
{
    m_jdFailing = failing;
}

void CopilotFixture::recommendJapanese()
{
    m_rig->repository.languages = [](const std::optional<QString> &edge) {
        InterviewLanguageCatalog c = FakeInterviewRepository::catalog(edge.value_or(QStringLiteral("main")));
        c.sources[0].translationTargets = {QStringLiteral("en-US"), QStringLiteral("ja-JP")};
        c.sources[0].recommendedTranslationTarget = QStringLiteral("ja-JP");
        c.targets.append(InterviewLanguageOption{QStringLiteral("ja-JP"), QStringLiteral("日语"), {}, {}});
        return Result<InterviewLanguageCatalogLoad>::ok(InterviewLanguageCatalogLoad{c, {}});
    };
}

void CopilotFixture::setTranslation(const QString &code)
{
    m_rig->vm->setTranslateToCode(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

void CopilotFixture::failHotwordSaves()
{
    m_rig->repository.failHotwordSaves = true;
}

void CopilotFixture::failHotwordGeneration()
{
    m_rig->repository.failHotwordGeneration = true;
}

void CopilotFixture::failWrites(const QString &key)
{
    m_rig->scripted.failWritesOf = key;
}

void CopilotFixture::holdEdgeNodes()
{
    m_rig->repository.edgeNodesGate.close();
}

void CopilotFixture::releaseEdgeNodes()
{
    m_rig->repository.edgeNodesGate.open();
}

int CopilotFixture::edgeNodeCalls() const
{
    return m_rig->repository.edgeNodeCalls;
}

QString CopilotFixture::showTranslationName() const
{
    return toText(m_rig->vm->showTranslation());
}

int CopilotFixture::sentSettingsCount() const
{
    return m_rig->coordinator ? int(m_rig->coordinator->sentSettings.size()) : 0;
}

QString CopilotFixture::sentModelTier(int index) const
{
    return m_rig->coordinator->sentSettings.value(index).modelTier;
}

QVariant CopilotFixture::sentKnowledgeBase(int index) const
{
    const auto kb = m_rig->coordinator->sentSettings.value(index).knowledgeBase;
    return kb ? QVariant(*kb) : QVariant();
}

QString CopilotFixture::sentAnswerInstruction(int index) const
{
    return m_rig->coordinator->sentSettings.value(index).answerInstruction;
}

QVariant CopilotFixture::stored(const QString &key) const
{
    return m_rig->store.values.value(key);
}

QStringList CopilotFixture::languageEdgeIds() const
{
    QStringList out;
    for (const auto &edge : m_rig->repository.languageCalls) {
        out.append(edge.value_or(QStringLiteral("main")));
    }
    return out;
}

QList<int> CopilotFixture::resumePages() const
{
    return m_rig->repository.resumePages;
}

QStringList CopilotFixture::replacedHotwords() const
{
    return m_rig->repository.replacedHotwords.isEmpty() ? QStringList() : m_rig->repository.replacedHotwords.last();
}

int CopilotFixture::hotwordSaves() const
{
    return int(m_rig->repository.replacedHotwords.size());
}

} // namespace vq::test
