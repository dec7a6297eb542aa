// The workbench's plan list: every rebuild of the plan list reads it, so it is derived once per
// change of the loaded pages or the pinned plan. Here that derivation itself: 50 loaded pages of
// 10 plans merged by attempt id (each page repeats one plan of the page before, as a list that
// moved between two reads does) and sorted with a pinned plan first.
#include "mock_interview/view_models/mock_interview_workbench_view_model.h"

#include <benchmark/benchmark.h>

using namespace vq;

namespace {

QList<std::pair<int, QList<MockInterviewPlanSummary>>> loadedPages(int pageCount, int perPage)
{
    QList<std::pair<int, QList<MockInterviewPlanSummary>>> pages;
    qint64 id = 1;
    for (int page = 1; page <= pageCount; ++page) {
        QList<MockInterviewPlanSummary> plans;
        if (page > 1) {
            plans.append(pages.last().second.last());
        }
        while (plans.size() < perPage) {
            MockInterviewPlanSummary plan;
            plan.attemptId = id;
            plan.status = MockInterviewPrepStatus::succeeded;
            plan.ctime = 1'767'225'600'000 - id * 37'000 % 9'000'000;
            plan.resumeTitle = QStringLiteral("简历 %1").arg(id);
            plan.jdTitle = QStringLiteral("职位 %1").arg(id);
            plan.continuation = MockInterviewPlanContinuation{id + 9000, QStringLiteral("ended"), 3, 8, true};
            plans.append(plan);
            ++id;
        }
        pages.append({page, plans});
    }
    return pages;
}

void BM_MergeAndSortPlans(benchmark::State &state)
{
    const auto pages = loadedPages(static_cast<int>(state.range(0)), 10);
    const std::optional<qint64> pinned = 250;
    for (auto _ : state) {
        QList<MockInterviewPlanSummary> merged = mergeMockInterviewPlans(pages, pinned);
        benchmark::DoNotOptimize(merged.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}

} // namespace

BENCHMARK(BM_MergeAndSortPlans)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
