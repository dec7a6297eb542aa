// The job-description section's view model over a scripted repository and the injected clock:
// the three recent analyses, the total from the last page, the 8 s poll while one of them waits or
// runs, pausing in the background, and a failed first load.

#include "await_task.h"
#include "fake_clock.h"
#include "jd_analysis_repository_stub.h"
#include "suite_main.h"

#include "materials/view_models/materials_jd_attempts_view_model.h"

#include "utils/exceptions.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

using Status = JdAnalysisAttemptStatus;

JdAnalysisAttemptSummary attempt(qint64 id, Status status = Status::succeeded)
{
    JdAnalysisAttemptSummary summary;
    summary.attemptId = id;
    summary.status = status;
    summary.title = QStringLiteral("岗位 %1").arg(id);
    summary.createdAt = 1'767'225'600'000 + id;
    return summary;
}

QList<JdAnalysisAttemptSummary> attempts(int count, qint64 firstId = 1, Status status = Status::succeeded)
{
    QList<JdAnalysisAttemptSummary> list;
    for (int i = 0; i < count; ++i) {
        list.append(attempt(firstId + i, status));
    }
    return list;
}

// Pages answered as the test sets them; a page without an answer fails.
class ScriptedJdRepository final : public JdAnalysisRepositoryStub
{
public:
    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override
    {
        requests.append(page);
        const auto found = pages.constFind(page);
        if (found == pages.cend()) {
            co_return Result<JdAnalysisAttemptList>::error(StateException(QStringLiteral("page %1 refused").arg(page)));
        }
        co_return Result<JdAnalysisAttemptList>::ok(*found);
    }
    void setPage(int page, QList<JdAnalysisAttemptSummary> list, int totalPages) { pages.insert(page, {std::move(list), totalPages}); }

    QHash<int, JdAnalysisAttemptList> pages;
    QList<int> requests;
};

} // namespace

class TestMaterialsJdAttempts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void total_data()
    {
        QTest::addColumn<int>("firstCount");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<int>("lastCount"); // -1: the last page fails
        QTest::addColumn<QVariant>("total");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QList<int>>("requests");
        QTest::newRow("one page of three") << 3 << 1 << 0 << QVariant(3) << false << QList<int>{1};
        QTest::newRow("one page of four") << 4 << 1 << 0 << QVariant(4) << true << QList<int>{1};
        QTest::newRow("twenty and five") << 20 << 2 << 5 << QVariant(25) << true << QList<int>{1, 2};
        QTest::newRow("three pages, seven last") << 20 << 3 << 7 << QVariant(47) << true << QList<int>{1, 3};
        QTest::newRow("empty last page") << 20 << 3 << 0 << QVariant() << true << QList<int>{1, 3};
        QTest::newRow("last page fails") << 20 << 3 << -1 << QVariant() << true << QList<int>{1, 3};
        QTest::newRow("nothing yet") << 0 << 1 << 0 << QVariant(0) << false << QList<int>{1};
    }
    void total()
    {
        QFETCH(int, firstCount);
        QFETCH(int, totalPages);
        QFETCH(int, lastCount);
        QFETCH(QVariant, total);
        QFETCH(bool, hasMore);
        QFETCH(QList<int>, requests);
        FakeClock clock;
        ScriptedJdRepository repository;
        repository.setPage(1, attempts(firstCount), totalPages);
        if (lastCount >= 0 && totalPages > 1) {
            repository.setPage(totalPages, attempts(lastCount, 100), totalPages);
        }
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QSignalSpy changed(&viewModel, &MaterialsJdAttemptsViewModel::changed);

        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));

        QCOMPARE(changed.size(), 1);
        QVERIFY(viewModel.hasLoaded());
        QCOMPARE(viewModel.totalValue(), total);
        QCOMPARE(viewModel.hasMore(), hasMore);
        QCOMPARE(repository.requests, requests);
        QCOMPARE(viewModel.recent().size(), qMin(firstCount, 3));
        QCOMPARE(viewModel.recentRows().size(), qMin(firstCount, 3));
    }

    void recentRowsCarryWhatTheRowShows()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        repository.setPage(1, {attempt(7, Status::failed)}, 1);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        const QVariantMap row = viewModel.recentRows().value(0).toMap();
        QCOMPARE(row.value(QStringLiteral("attemptId")).toLongLong(), 7);
        QCOMPARE(row.value(QStringLiteral("status")).toInt(), 3);
        QCOMPARE(row.value(QStringLiteral("title")).toString(), QStringLiteral("岗位 7"));
        QCOMPARE(row.value(QStringLiteral("createdAt")).toLongLong(), 1'767'225'600'007);
    }

    void pollsEveryEightSecondsWhileARecentOneRuns()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        QList<JdAnalysisAttemptSummary> list = attempts(20);
        list[1].status = Status::running;
        repository.setPage(1, list, 2);
        repository.setPage(2, attempts(5, 100), 2);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QCOMPARE(repository.requests, (QList<int>{1, 2}));
        QVERIFY(viewModel.hasActiveAttempts());

        clock.advance(7999ms);
        QCOMPARE(repository.requests.size(), 2);
        clock.advance(1ms);
        // Same shape: the poll reads page 1 only.
        QTRY_COMPARE(repository.requests, (QList<int>{1, 2, 1}));
        QCOMPARE(viewModel.totalValue(), QVariant(25));

        // The running one has finished: no further poll.
        list[1].status = Status::succeeded;
        repository.setPage(1, list, 2);
        clock.advance(8000ms);
        QTRY_COMPARE(repository.requests.size(), 4);
        QVERIFY(!viewModel.hasActiveAttempts());
        QVERIFY(!viewModel.isPolling());
        clock.advance(60'000ms);
        QCOMPARE(repository.requests.size(), 4);
    }

    void aPollThatSeesANewShapeReadsTheLastPageAgain()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        repository.setPage(1, attempts(20, 1, Status::queued), 2);
        repository.setPage(2, attempts(5, 100), 2);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        repository.setPage(1, attempts(20, 1, Status::queued), 3);
        repository.setPage(3, attempts(1, 200), 3);
        clock.advance(8000ms);
        QTRY_COMPARE(repository.requests, (QList<int>{1, 2, 1, 3}));
        QCOMPARE(viewModel.totalValue(), QVariant(41));
    }

    void onlyTheThreeRecentOnesCount()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        QList<JdAnalysisAttemptSummary> list = attempts(4);
        list[3].status = Status::running;
        repository.setPage(1, list, 1);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QVERIFY(!viewModel.hasActiveAttempts());
        QVERIFY(!viewModel.isPolling());
        clock.advance(20'000ms);
        QCOMPARE(repository.requests, (QList<int>{1}));
    }

    void pausedInTheBackground()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        repository.setPage(1, attempts(2, 1, Status::running), 1);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QVERIFY(viewModel.isPolling());

        viewModel.pause();
        QVERIFY(!viewModel.isPolling());
        clock.advance(30'000ms);
        QCOMPARE(repository.requests.size(), 1);

        // Back in front: at once, then every 8 s again.
        viewModel.resume();
        QTRY_COMPARE(repository.requests.size(), 2);
        QVERIFY(viewModel.isPolling());
        clock.advance(8000ms);
        QTRY_COMPARE(repository.requests.size(), 3);

        // Without a running one, resuming asks for nothing.
        repository.setPage(1, attempts(2), 1);
        clock.advance(8000ms);
        QTRY_COMPARE(repository.requests.size(), 4);
        viewModel.pause();
        viewModel.resume();
        QCOMPARE(repository.requests.size(), 4);
        QVERIFY(!viewModel.isPolling());
        // A resume without a pause does nothing either.
        repository.setPage(1, attempts(2, 1, Status::running), 1);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        const int before = int(repository.requests.size());
        viewModel.resume();
        QCOMPARE(repository.requests.size(), before);
    }

    void aFailedFirstLoadAndItsRetry()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QVERIFY(viewModel.failed());
        QVERIFY(!viewModel.hasLoaded());
        QCOMPARE(exceptionText(viewModel.error()), QStringLiteral("Bad state: page 1 refused"));

        // The retry leaves the failure at once (the section shows loading), before the answer.
        QSignalSpy changed(&viewModel, &MaterialsJdAttemptsViewModel::changed);
        QList<bool> failedAtEachChange;
        connect(&viewModel, &MaterialsJdAttemptsViewModel::changed, this, [&] { failedAtEachChange.append(viewModel.failed()); });
        repository.setPage(1, attempts(2), 1);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QCOMPARE(failedAtEachChange, (QList<bool>{false, false}));
        QVERIFY(viewModel.hasLoaded());

        // A later failure keeps the rows.
        repository.pages.clear();
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QVERIFY(viewModel.failed());
        QCOMPARE(viewModel.recent().size(), 2);
        QCOMPARE(viewModel.totalValue(), QVariant(2));
    }

    void silentAfterDispose()
    {
        FakeClock clock;
        ScriptedJdRepository repository;
        repository.setPage(1, attempts(1, 1, Status::running), 1);
        MaterialsJdAttemptsViewModel viewModel(repository, clock);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        QSignalSpy changed(&viewModel, &MaterialsJdAttemptsViewModel::changed);
        viewModel.dispose();
        clock.advance(30'000ms);
        QVERIFY(awaitTask(awaiting::asBool(viewModel.refresh())));
        viewModel.resume();
        QCOMPARE(repository.requests.size(), 1);
        QCOMPARE(changed.size(), 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestMaterialsJdAttempts)
#include "tst_materials_jd_attempts.moc"
