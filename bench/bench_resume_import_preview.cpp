// The resume import's live preview: tryParse of 16, 64 and 256 KiB prefixes of a realistic streamed
// preview should grow linearly (it runs on the UI thread at most every 120 ms), and the preview
// state should absorb 10,000 small deltas cheaply.

#include "resume_import_preview_fixture.h"

#include "resumes/domain/resume_import_models.h"
#include "resumes/domain/resume_import_preview_parser.h"

#include <benchmark/benchmark.h>

namespace {

const vq::ResumeImportPreviewParser::Titles kTitles{QStringLiteral("个人信息"), QStringLiteral("工作经历"), QStringLiteral("教育经历"),
                                                    QStringLiteral("项目经历"), QStringLiteral("个人总结"), QStringLiteral("技能"),
                                                    QStringLiteral("、")};

void tryParsePrefix(benchmark::State &state)
{
    const qsizetype length = qsizetype(state.range(0)) * 1024;
    const QString text = vq::test::resumeImportPreviewFixture(int(length)).left(length);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vq::ResumeImportPreviewParser::tryParse(text, kTitles));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length) * 2);
}
BENCHMARK(tryParsePrefix)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void reduceSmallDeltas(benchmark::State &state)
{
    for (auto _ : state) {
        vq::ResumeImportPreviewState preview;
        for (qint64 n = 1; n <= 10000; ++n) {
            const vq::ResumeImportPreviewStreamEvent event{QStringLiteral("1-%1").arg(n),
                                                           {vq::ResumeImportPreviewKind::delta, 1, n, QStringLiteral("简历内容片段")}};
            if (auto next = preview.reduce(event)) {
                preview = std::move(*next);
            }
        }
        benchmark::DoNotOptimize(preview.text.size());
    }
}
BENCHMARK(reduceSmallDeltas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
