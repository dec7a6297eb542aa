#include "copilot/jd/interview_jd_selector.h"
#include "suite_main.h"

#include "copilot_gate.h"
#include "jd_analysis_repository_stub.h"

#include "utils/exceptions.h"
#include "utils/type_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <utility>

using namespace vq;

namespace {

// Pages of attempts by number; a listed page fails (fixed when the call is made).
class FakeJdRepository final : public test::JdAnalysisRepositoryStub
{
public:
    QList<QList<JdAnalysisAttemptSummary>> pages;
    int totalPages = 1;
    int failingPage = 0;
    QList<int> requested;
    // Holds the reply of the next call only.
    test::Gate *holdNext = nullptr;

    QCoro::Task<Result<JdAnalysisAttemptList>> listAttempts(int page) override
    {
        requested.append(page);
        const int failing = failingPage;
        const JdAnalysisAttemptList reply{pages.value(page - 1), totalPages};
        test::Gate *gate = std::exchange(holdNext, nullptr);
        if (gate) {
            co_await gate->pass();
        }
        if (page == failing) {
            co_return Result<JdAnalysisAttemptList>::error(StateException(QStringLiteral("page failed")));
        }
        co_return Result<JdAnalysisAttemptList>::ok(reply);
    }
};

JdAnalysisAttemptSummary attempt(qint64 id, JdAnalysisAttemptStatus status = JdAnalysisAttemptStatus::succeeded)
{
    return {id, status, QStringLiteral("JD %1").arg(id)};
}

bool settle(InterviewJdSelector &selector)
{
    return QTest::qWaitFor([&] { return selector.phase() != InterviewJdSelector::Loading; }, 2000);
}

} // namespace

class TestInterviewJdSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreRequestedInTurnUntilOneFails()
    {
        FakeJdRepository repository;
        repository.totalPages = 3;
        repository.pages = {{attempt(1)}, {attempt(2)}, {attempt(3)}};
        repository.failingPage = 2;
        InterviewJdSelector selector(repository, std::nullopt);
        selector.load();
        QVERIFY(settle(selector));
        QCOMPARE(selector.phase(), int(InterviewJdSelector::Failed));
        QCOMPARE(repository.requested, (QList<int>{1, 2}));
        QVERIFY(selector.rows().isEmpty());
    }

    void oneRequestForAtMostOnePage_data()
    {
        QTest::addColumn<int>("totalPages");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
    }
    void oneRequestForAtMostOnePage()
    {
        QFETCH(int, totalPages);
        FakeJdRepository repository;
        repository.totalPages = totalPages;
        repository.pages = {{attempt(1)}};
        InterviewJdSelector selector(repository, std::nullopt);
        selector.load();
        QVERIFY(settle(selector));
        QCOMPARE(repository.requested, (QList<int>{1}));
        QCOMPARE(selector.rows().size(), 1);
    }

    void onlyFinishedAnalysesAreOffered_data()
    {
        QTest::addColumn<std::optional<InterviewJdAttachment>>("current");
        QTest::addColumn<QList<qint64>>("rowIds");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<bool>("firstMissing");
        using Current = std::optional<InterviewJdAttachment>;
        QTest::newRow("none attached") << Current{} << QList<qint64>{2, 5} << -1 << false;
        QTest::newRow("attached is finished") << Current{{5, QStringLiteral("JD 5")}} << QList<qint64>{2, 5} << 1 << false;
        QTest::newRow("attached not finished") << Current{{3, QStringLiteral("旧 JD")}} << QList<qint64>{3, 2, 5} << 0 << true;
        QTest::newRow("attached gone") << Current{{9, QStringLiteral("旧 JD")}} << QList<qint64>{9, 2, 5} << 0 << true;
    }
    void onlyFinishedAnalysesAreOffered()
    {
        QFETCH(std::optional<InterviewJdAttachment>, current);
        QFETCH(QList<qint64>, rowIds);
        QFETCH(int, selectedRow);
        QFETCH(bool, firstMissing);
        FakeJdRepository repository;
        repository.totalPages = 2;
        repository.pages = {{attempt(1, JdAnalysisAttemptStatus::queued), attempt(2), attempt(3, JdAnalysisAttemptStatus::running)},
                            {attempt(4, JdAnalysisAttemptStatus::failed), attempt(5), attempt(6, JdAnalysisAttemptStatus::abandoned)}};
        InterviewJdSelector selector(repository, current);
        selector.load();
        QVERIFY(settle(selector));
        const QVariantList rows = selector.rows();
        QCOMPARE(rows.size(), rowIds.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap row = rows.at(i).toMap();
            QCOMPARE(row.value(QStringLiteral("attemptId")).toLongLong(), rowIds.at(i));
            QCOMPARE(row.value(QStringLiteral("selected")).toBool(), i == selectedRow);
            QCOMPARE(row.value(QStringLiteral("missing")).toBool(), firstMissing && i == 0);
        }
        if (firstMissing) {
            // Choosing the kept row gives back the attachment as it was.
            QSignalSpy spy(&selector, &InterviewJdSelector::selected);
            selector.choose(0);
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toLongLong(), current->attemptId);
            QCOMPARE(spy.at(0).at(1).toString(), current->title);
        }
    }

    void nothingFinishedAndNothingAttachedIsEmpty()
    {
        FakeJdRepository repository;
        repository.pages = {{attempt(1, JdAnalysisAttemptStatus::queued), attempt(2, JdAnalysisAttemptStatus::failed)}};
        InterviewJdSelector selector(repository, std::nullopt);
        selector.load();
        QVERIFY(settle(selector));
        QCOMPARE(selector.phase(), int(InterviewJdSelector::Loaded));
        QVERIFY(selector.rows().isEmpty());
    }

    // A retry replaces the load under way: the older result, arriving later, changes nothing.
    void retryDropsTheReplacedLoad()
    {
        FakeJdRepository repository;
        repository.failingPage = 1;
        InterviewJdSelector selector(repository, std::nullopt);
        selector.load();
        QVERIFY(settle(selector));
        QCOMPARE(selector.phase(), int(InterviewJdSelector::Failed));

        // The first retry is held and will fail; the second answers at once.
        test::Gate held;
        held.close();
        repository.holdNext = &held;
        selector.load();
        QCOMPARE(selector.phase(), int(InterviewJdSelector::Failed)); // kept until the new result
        repository.failingPage = 0;
        repository.pages = {{attempt(7)}};
        selector.load();
        QVERIFY(QTest::qWaitFor([&] { return selector.phase() == InterviewJdSelector::Loaded; }, 2000));
        held.open();
        QVERIFY(QTest::qWaitFor([&] { return held.waiting == 0; }, 2000));
        QCoreApplication::processEvents();
        QCOMPARE(selector.phase(), int(InterviewJdSelector::Loaded));
        QCOMPARE(selector.rows().size(), 1);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewJdSelector)
#include "tst_interview_jd_selector.moc"
