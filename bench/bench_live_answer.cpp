// The live page's answer while the service streams it: one piece of 20 characters added to an answer
// of about 1,000, 4,000 and 16,000 characters, through the real view (CopilotAnswerBody: its
// TextEdit with AnswerDocumentStyle, at the width the live page gives it at 1280×720), fed the
// question's row as the page hands it over (CopilotQuestionView::toVariant), laid out, with the
// reader's text taken. A piece must cost the same however long the answer already is
// (BM_LiveAnswerPiece). BM_LiveAnswerFrame draws a frame of the answer card after each piece too.
//
// The answer is a run of sections of exactly 1,000 characters (a heading, paragraphs with a link,
// a numbered and a bulleted list, two code blocks, an inline and a display formula), so that each
// row's pieces, those from 500 characters before its length to 500 after, meet the same mix of
// blocks. When a row has sent its last piece, the answer is set back to where its pieces start
// (outside the timing) and they are sent again.
#include "copilot/screens/copilot_session_presenter.h"

#include "copilot_qml.h"
#include "qml/display_settings.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <memory>

void qml_register_types_Velmotin_Core();
void qml_register_types_Velmotin_Copilot();

namespace {

constexpr qsizetype kPiece = 20;
constexpr qsizetype kSection = 1000;
// The live page at 1280×720: the answer card between the question column (248) and the transcript
// (300), inside the page's margins and gaps (5 × 20), holds the answer 24 from each side.
constexpr int kCardWidth = 1280 - 248 - 300 - 5 * 20;
constexpr int kAnswerWidth = kCardWidth - 2 * 24;

// One section of the answer, padded to exactly kSection characters with a paragraph of its own.
QString section(int number)
{
    QString text = QStringLiteral(
        "## 第 %1 部分：限流与降级\n\n"
        "先给结论：用 **令牌桶** 控制入口流量，再按接口维度做[熔断](https://example.com/breaker/%1)与降级，核心链路优先保障。\n\n"
        "1. **接入层**：网关按 QPS 做粗粒度限流，桶容量按峰值的 1.2 倍设置；\n"
        "2. **服务层**：基于 Redis + Lua 做分布式滑动窗口，窗口 1 秒；\n"
        "3. **降级**：超限请求返回 429 并带上 `Retry-After`。\n\n"
        "```cpp\n"
        "bool TokenBucket::tryAcquire(int n) {\n"
        "    refill(clock_.now());\n"
        "    if (tokens_ < n) {\n"
        "        return false;\n"
        "    }\n"
        "    tokens_ -= n;\n"
        "    return true;\n"
        "}\n"
        "```\n\n"
        "补充速率 $r$ 与容量 $b$ 决定了突发的上限：\n\n"
        "$$\nT(n) = \\frac{b}{r} + O(\\log n)\n$$\n\n"
        "- 监控：按接口统计拒绝率，超过阈值自动告警；\n"
        "- 压测：上线前用真实流量回放验证阈值；\n"
        "- 回滚：配置中心一键关闭限流。\n\n"
        "```python\n"
        "def allow(redis, key, limit, now):\n"
        "    redis.zremrangebyscore(key, 0, now - 1000)\n"
        "    if redis.zcard(key) >= limit:\n"
        "        return False\n"
        "    redis.zadd(key, {now: now})\n"
        "    return True\n"
        "```\n\n"
        "小结：")
                       .arg(number);
    const QString filler = QStringLiteral("这样既保证了整体吞吐，又能在流量突增时保护下游的数据库和缓存集群。");
    while (text.size() < kSection - 2) {
        text += filler;
    }
    text.truncate(kSection - 2);
    return text + QStringLiteral("\n\n");
}

const QString &longAnswer()
{
    static const QString answer = [] {
        QString text;
        for (int number = 1; text.size() < 16000 + kSection; ++number) {
            text += section(number);
        }
        return text;
    }();
    return answer;
}

// The answer body of the live page's answer card, at the card's width, fed the question's row as
// the page hands it over. `drawn`: in a window of the card's size that draws a frame after each
// piece (otherwise the body is laid out, its reader's text taken, and nothing drawn).
class LiveAnswerView
{
public:
    explicit LiveAnswerView(bool drawn)
        : m_drawn(drawn)
    {
        vq::addAppQmlImportPath(m_engine);
        vq::applyDisplaySettings(m_engine, QStringLiteral("zh"), 1.0);
        m_component.loadUrl(QUrl(QString::fromLatin1(vq::copilot_qml::CopilotAnswerBody)));
        if (!m_component.isReady()) {
            qFatal("CopilotAnswerBody: %s", qPrintable(m_component.errorString()));
        }
        m_body.reset(qobject_cast<QQuickItem *>(m_component.createWithInitialProperties({{QStringLiteral("question"), row(QString())}})));
        if (!m_body) {
            qFatal("CopilotAnswerBody: %s", qPrintable(m_component.errorString()));
        }
        m_style = m_body->findChild<QObject *>(QStringLiteral("copilot-answer-document"));
        m_body->setPosition({24, 20});
        m_body->setWidth(kAnswerWidth);
        if (m_drawn) {
            m_window.resize(kCardWidth, 720);
            m_body->setParentItem(m_window.contentItem());
            m_window.show();
        }
    }

    // The question's row with the answer so far; then the queued styling, the reader's text and,
    // when drawn, a frame.
    void show(const QString &answer)
    {
        m_body->setProperty("question", row(answer));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(m_style->property("plainText").toString().size());
        if (m_drawn) {
            benchmark::DoNotOptimize(m_window.grabWindow());
        }
    }

    [[nodiscard]] qreal height() const { return m_body->implicitHeight(); }

private:
    // What CopilotQuestionView::toVariant hands the page for the question on show.
    static QVariant row(const QString &answer)
    {
        vq::CopilotQuestionView view;
        view.id = QStringLiteral("q1");
        view.number = 1;
        view.question = QStringLiteral("如何设计一个支持每秒十万次请求的限流系统？");
        view.answer = answer;
        return view.toVariant();
    }

    bool m_drawn;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQmlComponent m_component{&m_engine};
    std::unique_ptr<QQuickItem> m_body;
    QObject *m_style = nullptr;
};

// Sends the pieces from 500 characters before `length` to 500 after, again and again.
void streamAround(benchmark::State &state, bool drawn)
{
    const QString &answer = longAnswer();
    const qsizetype from = state.range(0) - kSection / 2;
    const qsizetype to = state.range(0) + kSection / 2;
    LiveAnswerView view(drawn);
    qsizetype shown = from;
    view.show(answer.left(shown));
    for (auto _ : state) {
        if (shown + kPiece > to) {
            state.PauseTiming();
            shown = from;
            view.show(answer.left(shown));
            state.ResumeTiming();
        }
        shown += kPiece;
        view.show(answer.left(shown));
    }
    state.counters["height"] = view.height();
}

// One piece through the answer view, laid out, with the reader's text.
void BM_LiveAnswerPiece(benchmark::State &state)
{
    streamAround(state, false);
}

// The same with a frame drawn after each piece (Qt's text view makes the drawing of its whole
// document anew whenever its content changes).
void BM_LiveAnswerFrame(benchmark::State &state)
{
    streamAround(state, true);
}

} // namespace

BENCHMARK(BM_LiveAnswerPiece)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_LiveAnswerFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

int main(int argc, char **argv)
{
    // Drawn by the software renderer, as on a machine without a graphics driver (and the same on
    // every machine the figures come from).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    qml_register_types_Velmotin_Core();
    qml_register_types_Velmotin_Copilot();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
