#include "mock_workbench_fixture.h"

#include "mock_workbench_rig.h"

#include "mock_interview/screens/mock_interview_route_extras.h"

#include <QTest>

namespace vq::test {

MockWorkbenchFixture::MockWorkbenchFixture(QObject *parent)
    : QObject(parent)
{
}

MockWorkbenchFixture::~MockWorkbenchFixture()
{
    tearDown();
}

void MockWorkbenchFixture::setUp(bool materials)
{
    tearDown();
    m_rig = std::make_unique<WorkbenchRig>();
    if (materials) {
        m_rig->addMaterials();
    }
}

void MockWorkbenchFixture::tearDown()
{
    m_createPage.reset();
    if (m_rig) {
        m_rig->closeWorkbench();
        m_rig.reset();
        Q_EMIT routeOwnerChanged();
    }
}

qint64 MockWorkbenchFixture::addPlan(const QString &status, qint64 ctime, const QString &resumeTitle, const QString &jdTitle)
{
    return m_rig->prep->addPlan(status, ctime, resumeTitle, jdTitle);
}

qint64 MockWorkbenchFixture::addUntitledPlan(qint64 ctime)
{
    const qint64 id = m_rig->prep->addPlan(QStringLiteral("succeeded"), ctime);
    m_rig->prep->plan(id).resumeTitle.reset();
    m_rig->prep->plan(id).jdTitle.reset();
    return id;
}

qint64 MockWorkbenchFixture::addSession(qint64 planId, const QString &status, qint64 done, qint64 total, bool continuable)
{
    return m_rig->prep->addSession(planId, status, done, total, continuable);
}

void MockWorkbenchFixture::setSessionStatus(qint64 sessionId, const QString &status)
{
    m_rig->prep->session(sessionId).status = status;
}

void MockWorkbenchFixture::failTiers()
{
    m_rig->api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::configPath), reply::status(500, R"({"msg":"down"})"));
}

void MockWorkbenchFixture::createPlan()
{
    startDetached(m_rig->vm().createPlan(), "create a plan from the test");
}

void MockWorkbenchFixture::failScope(bool fail)
{
    m_rig->scopes.fail = fail;
}

void MockWorkbenchFixture::hangPrepare()
{
    m_rig->api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::hang());
}

void MockWorkbenchFixture::failEnsure(qint64 businessCode)
{
    m_rig->api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::ensurePath), reply::businessError(businessCode));
}

void MockWorkbenchFixture::failPrepare(qint64 businessCode)
{
    m_rig->api.cloud.script("POST", QString::fromLatin1(FakeMockPrepCloud::preparePath), reply::businessError(businessCode));
}

void MockWorkbenchFixture::failNextFitReads(int count)
{
    for (int i = 0; i < count; ++i) {
        m_rig->api.cloud.script("GET", QString::fromLatin1(FakeMockPrepCloud::fitPath), reply::status(500, R"({"msg":"down"})"));
    }
}

bool MockWorkbenchFixture::open()
{
    const bool opened = m_rig->openRoute() != nullptr;
    Q_EMIT routeOwnerChanged();
    return opened && !m_rig->vm().isLoading();
}

bool MockWorkbenchFixture::openCreatePage()
{
    m_createPage = m_rig->buildCreatePage();
    Q_EMIT routeOwnerChanged();
    return m_createPage != nullptr;
}

bool MockWorkbenchFixture::tick()
{
    return m_rig->tickUntil([] { return true; });
}

int MockWorkbenchFixture::activeTimers() const
{
    return int(m_rig->api.clock.activeTimerCount());
}

bool MockWorkbenchFixture::pollUntilReady()
{
    return m_rig->pollUntilReady();
}

void MockWorkbenchFixture::advance(int ms)
{
    m_rig->api.clock.advance(std::chrono::milliseconds(ms));
}

void MockWorkbenchFixture::closePage(bool ended)
{
    if (ended && !m_rig->navigator.pushes.isEmpty()) {
        const QVariant extra = m_rig->navigator.pushes.last().extra;
        if (extra.metaType() == QMetaType::fromType<MockInterviewLiveRouteExtra>()) {
            const auto live = extra.value<MockInterviewLiveRouteExtra>();
            if (live.onEnded) {
                live.onEnded(QStringLiteral("completed"));
            }
        }
    }
    m_rig->navigator.closePage();
}

int MockWorkbenchFixture::requests(const QString &method, const QString &path) const
{
    return int(m_rig->api.cloud.requestsTo(method.toLatin1(), path).size());
}

int MockWorkbenchFixture::planReads() const
{
    return int(m_rig->planReads().size());
}

bool MockWorkbenchFixture::creating() const
{
    return m_rig->vm().isCreating();
}

QVariant MockWorkbenchFixture::readyPlanId() const
{
    const auto id = m_rig->vm().readyPlanId();
    return id ? QVariant(double(*id)) : QVariant();
}

QString MockWorkbenchFixture::screenshotDir() const
{
    return qEnvironmentVariable("VQ_MOCK_SCREENSHOTS");
}

MockInterviewWorkbenchRouteOwner *MockWorkbenchFixture::routeOwner() const
{
    return m_rig ? m_rig->active : nullptr;
}

MockInterviewCreateFormState *MockWorkbenchFixture::pageForm() const
{
    return qobject_cast<MockInterviewCreateFormState *>(pageProperties().value(QStringLiteral("formState")).value<QObject *>());
}

QVariantMap MockWorkbenchFixture::pageProperties() const
{
    return m_createPage ? m_createPage->properties() : QVariantMap();
}

int MockWorkbenchFixture::pageResults() const
{
    return m_rig ? m_rig->navigator.pops : 0;
}

QStringList MockWorkbenchFixture::pushes() const
{
    QStringList out;
    if (m_rig) {
        for (const auto &push : m_rig->navigator.pushes) {
            out.append(push.location);
        }
    }
    return out;
}

} // namespace vq::test
