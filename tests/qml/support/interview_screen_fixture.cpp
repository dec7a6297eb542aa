#include "interview_screen_fixture.h"

namespace vq::test {

InterviewScreenFixture::InterviewScreenFixture(QObject *parent)
    : QObject(parent)
    , m_rig(std::make_unique<InterviewScreenRig>())
{
    m_rig->copilot.clock.setNow(QDateTime::currentDateTime());
    m_rig->create();
}

InterviewScreenFixture::~InterviewScreenFixture() = default;

void InterviewScreenFixture::startSession()
{
    m_rig->copilot.coordinator->runSession(m_rig->copilot.clock.now().addSecs(-754));
}

void InterviewScreenFixture::endSession()
{
    m_rig->copilot.coordinator->connected = false;
    m_rig->copilot.coordinator->state = InterviewSessionLifecycleState::idle;
    Q_EMIT m_rig->copilot.coordinator->onConnectionChanged();
}

void InterviewScreenFixture::message(const QString &id, const QString &question, const QString &answer, const QString &sound,
                                     const QString &microphone)
{
    m_rig->copilot.vm->handleIncomingServerMessage(CopilotRig::message(id, question, answer, sound, microphone));
}

void InterviewScreenFixture::showTranslations()
{
    m_rig->copilot.vm->setTranslateToCode(QStringLiteral("en-US"));
    m_rig->copilot.vm->setShowTranslation(ShowTranslation::both);
}

void InterviewScreenFixture::translatedLine(const QString &id, const QString &sound, const QString &translation)
{
    InterviewCopilotMessage line = CopilotRig::message(id, {}, {}, sound);
    line.soundTranslation = translation;
    m_rig->copilot.vm->handleIncomingServerMessage(line);
}

void InterviewScreenFixture::useTwoStreams()
{
    m_rig->copilot.vm->setInterviewMode(InterviewCopilotSessionMode::doubleStream);
}

void InterviewScreenFixture::setTranscriptionStatus(int status)
{
    m_rig->copilot.coordinator->status = InterviewTranscriptionStatus(status);
    Q_EMIT m_rig->copilot.coordinator->onConnectionChanged();
}

void InterviewScreenFixture::setAutoJump(bool enabled)
{
    m_rig->copilot.vm->setAutoJumpToNewQuestion(enabled);
}

void InterviewScreenFixture::scriptMidInterview(bool zh)
{
    startSession();
    auto say = [this, zh](const QString &id, const char *qZh, const char *qEn, const char *aZh, const char *aEn, const char *sZh,
                          const char *sEn, const char *mZh, const char *mEn) {
        message(id, QString::fromUtf8(zh ? qZh : qEn), QString::fromUtf8(zh ? aZh : aEn), QString::fromUtf8(zh ? sZh : sEn),
                QString::fromUtf8(zh ? mZh : mEn));
    };
    say(QStringLiteral("m1"), "请做个自我介绍。", "Please introduce yourself.",
        "我叫林然，有五年后端开发经验，主要做支付和风控系统。", "I'm Lin Ran, a backend engineer with five years in payments and risk systems.",
        "你好，先请你做个自我介绍吧。", "Hi, let's start with a short introduction.", "好的，我叫林然。", "Sure, I'm Lin Ran.");
    say(QStringLiteral("m2"), "你在上一份工作中遇到过最难的技术问题是什么？你是怎么定位并最终解决它的？请尽量讲具体一点，包括当时的背景、你的角色以及最后的结果。",
        "What was the hardest technical problem in your last job, and how did you find and finally fix it? Please be specific about the "
        "background, your role and the outcome.",
        "**背景**：结算服务在月底高峰时延迟飙升。\n\n1. 先用火焰图定位到锁竞争；\n2. 把账户余额更新改为分段锁；\n3. 压测验证，P99 从 800ms 降到 120ms。",
        "**Background**: the settlement service slowed down at month-end peaks.\n\n1. A flame graph showed lock contention;\n2. balance "
        "updates moved to striped locks;\n3. load tests confirmed P99 fell from 800 ms to 120 ms.",
        "你在上一份工作中遇到过最难的技术问题是什么？", "What was the hardest technical problem in your last job?",
        "嗯，我想想，应该是结算服务的性能问题。", "Let me think, probably the settlement service's performance.");
    say(QStringLiteral("m3"), "如何设计一个支持每秒十万次请求的限流系统？", "How would you design a rate limiter for 100,000 requests per second?",
        "可以分三层来回答：\n\n1. **接入层**：用令牌桶在网关做粗粒度限流，桶容量按 $QPS \\times 1.2$ 设置；\n2. **服务层**：基于 Redis + Lua "
        "做分布式滑动窗口，窗口大小 1 秒，精度 100 毫秒；\n3. **降级策略**：超限请求返回 429 并带上 `Retry-After`，核心链路走白名单。\n\n"
        "最后补充监控：按接口维度统计拒绝率，超过阈值自动告警。这样既保证了整体吞吐，又能在流量突增时保护下游的数据库和缓存集群，"
        "同时给业务方留出足够的调整空间。",
        "Answer it in three layers:\n\n1. **Edge**: a token bucket at the gateway for coarse limits, sized at $QPS \\times 1.2$;\n2. **Service**: "
        "a distributed sliding window on Redis + Lua, one-second windows with 100 ms precision;\n3. **Degradation**: over-limit requests get "
        "429 with `Retry-After`, and the core path is allow-listed.\n\nFinally add monitoring: rejection rates per endpoint with alerts above "
        "a threshold. This keeps throughput high while protecting the databases and cache clusters downstream when traffic spikes, and "
        "leaves room for the business teams to adjust.",
        "好，那如果让你设计一个每秒十万请求的限流系统，你会怎么做？", "OK, how would you design a rate limiter for 100,000 requests per second?",
        "我会先从网关层开始讲。", "I'd start from the gateway.");
    m_rig->copilot.vm->setCurrentQuestionIndex(2);
}

QStringList InterviewScreenFixture::errorToasts() const
{
    return m_rig->notifications.errorToasts;
}

QStringList InterviewScreenFixture::infoToasts() const
{
    return m_rig->notifications.infoToasts;
}

void InterviewScreenFixture::setSendSucceeds(bool succeeds)
{
    m_rig->copilot.coordinator->sendSucceeds = succeeds;
}

QStringList InterviewScreenFixture::sentQuestions() const
{
    QStringList out;
    for (const InterviewCopilotInSessionSettings &settings : std::as_const(m_rig->copilot.coordinator->sentSettings)) {
        if (!settings.question.isEmpty()) {
            out.append(settings.question);
        }
    }
    return out;
}

void InterviewScreenFixture::holdStart()
{
    m_rig->copilot.coordinator->startGate.close();
}

void InterviewScreenFixture::releaseStart()
{
    m_rig->copilot.coordinator->startGate.open();
}

QStringList InterviewScreenFixture::paywallSources() const
{
    return m_rig->paywall.sources;
}

} // namespace vq::test
