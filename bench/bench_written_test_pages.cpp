// The written-test pages while an answer streams: one streamed delta applied to the last of 1 and
// of 20 questions, each a 1920×1080 screenshot. Images are decoded once, when their question is
// added; a delta touches only its own row's answer, so both cost the same.
#include "written_test/view_models/written_question_answer_list_model.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QString screenshotDataUrl()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qRgb((x * 7) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

void streamedDelta(benchmark::State &state)
{
    static const QString screenshot = screenshotDataUrl();
    vq::WrittenQuestionAnswerListModel model;
    for (int i = 0; i < state.range(0); ++i) {
        model.append({screenshot, QString()});
    }
    QString answer;
    for (auto _ : state) {
        answer += QStringLiteral("用哈希表记录每个数的下标，");
        model.setAnswer(model.count() - 1, answer);
        benchmark::DoNotOptimize(model.data(model.index(model.count() - 1), vq::WrittenQuestionAnswerListModel::AnswerRole));
        if (answer.size() > 4000) {
            answer.clear();
        }
    }
    state.counters["images_decoded"] = model.decodedImages();
}

} // namespace

BENCHMARK(streamedDelta)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
