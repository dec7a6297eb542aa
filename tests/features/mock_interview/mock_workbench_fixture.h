#pragma once

#include "mock_interview/screens/mock_interview_workbench_route_owner.h"
#include "mock_interview/screens/mock_interview_workbench_screen_state.h"

#include "navigation/route_page.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

struct WorkbenchRig;

// The mock-interview workbench for Qt Quick tests and screenshots: its page and route owner as the
// route builds them, over the real view model on the fake cloud, the clock and the recording
// navigator, scripted from QML.
class MockWorkbenchFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::MockInterviewWorkbenchRouteOwner *routeOwner READ routeOwner NOTIFY routeOwnerChanged)
    // The create page's form over the same view model (made by openCreatePage).
    Q_PROPERTY(vq::MockInterviewCreateFormState *pageForm READ pageForm NOTIFY routeOwnerChanged)
    // All the initial properties the create page's route gave it.
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY routeOwnerChanged)
    Q_PROPERTY(QStringList pushes READ pushes)
    // How often a page on top of the workbench closed itself (popped).
    Q_PROPERTY(int pageResults READ pageResults)

public:
    explicit MockWorkbenchFixture(QObject *parent = nullptr);
    ~MockWorkbenchFixture() override;

    // A new account: with a finished resume and job-description analysis when `materials`.
    Q_INVOKABLE void setUp(bool materials = true);
    Q_INVOKABLE void tearDown();
    Q_INVOKABLE qint64 addPlan(const QString &status, qint64 ctime, const QString &resumeTitle = QStringLiteral("后端简历"),
                               const QString &jdTitle = QStringLiteral("后端工程师"));
    // A plan without job and resume titles.
    Q_INVOKABLE qint64 addUntitledPlan(qint64 ctime);
    Q_INVOKABLE qint64 addSession(qint64 planId, const QString &status, qint64 done, qint64 total, bool continuable);
    Q_INVOKABLE void setSessionStatus(qint64 sessionId, const QString &status);
    Q_INVOKABLE void failTiers();
    // The view model's creation, whatever the form allows.
    Q_INVOKABLE void createPlan();
    Q_INVOKABLE void failScope(bool fail);
    Q_INVOKABLE void hangPrepare();
    // The next creation is refused with `businessCode`.
    Q_INVOKABLE void failEnsure(qint64 businessCode);
    Q_INVOKABLE void failPrepare(qint64 businessCode);
    Q_INVOKABLE void failNextFitReads(int count);
    // Opens the workbench (the route owner loads); true once loaded.
    Q_INVOKABLE bool open();
    // The create page as its route builds it from the workbench's push of it; false when the route
    // redirects.
    Q_INVOKABLE bool openCreatePage();
    // One poll interval; true once the next poll has been scheduled before.
    Q_INVOKABLE bool tick();
    // Polls until the creation under way is ready, and no further.
    Q_INVOKABLE bool pollUntilReady();
    Q_INVOKABLE void advance(int ms);
    // Timers of the clock that are running (a scheduled poll is one).
    Q_INVOKABLE int activeTimers() const;
    // The pushed page (create or live) was closed; `ended` as the live screen reports it.
    Q_INVOKABLE void closePage(bool ended = false);
    Q_INVOKABLE int requests(const QString &method, const QString &path) const;
    Q_INVOKABLE int planReads() const;
    Q_INVOKABLE bool creating() const;
    Q_INVOKABLE QVariant readyPlanId() const;
    Q_INVOKABLE QString screenshotDir() const;

    [[nodiscard]] MockInterviewWorkbenchRouteOwner *routeOwner() const;
    [[nodiscard]] MockInterviewCreateFormState *pageForm() const;
    [[nodiscard]] QVariantMap pageProperties() const;
    [[nodiscard]] QStringList pushes() const;
    [[nodiscard]] int pageResults() const;

Q_SIGNALS:
    void routeOwnerChanged();

private:
    std::unique_ptr<WorkbenchRig> m_rig;
    std::unique_ptr<RoutePage> m_createPage;
};

} // namespace vq::test
