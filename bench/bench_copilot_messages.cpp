// One streamed answer delta merged into a live interview with 10 or 2,000 earlier questions: the
// merge and the question list's update must not grow with the number of earlier messages.
#include "copilot/view_models/copilot_session_messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace vq;

namespace {
InterviewCopilotMessage make(const QString &id, const QString &question, const QString &answer)
{
    InterviewCopilotMessage m;
    m.id = id;
    m.question = question;
    m.answer = answer;
    return m;
}

void BM_AnswerDelta(benchmark::State &state)
{
    const int earlier = static_cast<int>(state.range(0));
    CopilotSessionMessages messages;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < earlier; ++i) {
        messages.merge(make(QStringLiteral("q%1").arg(i), QStringLiteral("问题 %1").arg(i), QStringLiteral("答案 %1").arg(i)), now);
    }
    const QString latest = QStringLiteral("latest");
    messages.merge(make(latest, QStringLiteral("最新的问题"), {}), now);
    QString answer;
    int index = earlier;
    for (auto _ : state) {
        answer += QStringLiteral("字");
        const CopilotMergeOutcome outcome = messages.merge(make(latest, {}, answer), now);
        index = messages.clampQuestionIndex(index);
        benchmark::DoNotOptimize(outcome.insertedQuestionRow);
        benchmark::DoNotOptimize(index);
        if (answer.size() > 400) {
            answer.clear();
        }
    }
}
BENCHMARK(BM_AnswerDelta)->Arg(10)->Arg(2000);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
