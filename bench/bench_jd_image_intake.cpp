// Screenshot intake: normalising a 4000×3000 WebP (decode, PNG encode) on the worker, and what the
// UI thread pays meanwhile: it only awaits the worker's answer, so the time it spends inside the
// call before the first suspension stays near zero whatever the image.
#include "jd_analysis/services/jd_image_intake.h"

#include "utils/detached_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace vq;

namespace {

QByteArray screenshotWebp()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < 3000; y += 40) {
        painter.fillRect(100, y, 2000 + (y % 1700), 18, QColor(40, 40, 40));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(80);
    writer.write(image);
    return bytes;
}

void BM_NormalizeWebp(benchmark::State &state)
{
    static const QByteArray webp = screenshotWebp();
    if (webp.isEmpty()) {
        state.SkipWithError("no WebP writer (qt6-image-formats-plugins)");
        return;
    }
    qint64 uiNs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        bool done = false;
        QElapsedTimer ui;
        ui.start();
        auto run = [&]() -> QCoro::Task<void> {
            const JdPickedImage picked = co_await normalizeJdImage(webp, QStringLiteral("scan.webp"));
            benchmark::DoNotOptimize(picked.bytes.size());
            done = true;
            loop.quit();
        };
        startDetached(run(), "bench normalise");
        uiNs += ui.nsecsElapsed();
        if (!done) {
            loop.exec();
        }
    }
    state.counters["ui_thread_us_per_call"] = benchmark::Counter(double(uiNs) / 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_NormalizeWebp)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
