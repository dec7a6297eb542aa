#include "mock_live_screen_fixture.h"

#include "fake_clock.h"
#include "qml/display_settings.h"
#include "fake_cloud_mock_session.h"

#include <QQmlEngine>
#include <QTest>

#include <chrono>

namespace vq::test {

MockLiveScreenFixture::MockLiveScreenFixture(QObject *parent)
    : QObject(parent)
{
}

MockLiveScreenFixture::~MockLiveScreenFixture() = default;

void MockLiveScreenFixture::setUp(const QString &permission, bool voiceProcessing, bool trial, const QVariant &storedChoice, const QString &jobTitle)
{
    tearDown();
    MockLiveScreenRig::Options options;
    options.permission = permission;
    options.voiceProcessing = voiceProcessing;
    options.onboardingTrial = trial;
    if (storedChoice.isValid() && !storedChoice.isNull()) {
        options.storedChoice = storedChoice.toBool();
    }
    options.jobTitle = jobTitle;
    m_rig = std::make_unique<MockLiveScreenRig>(options);
    Q_EMIT screenStateChanged();
}

void MockLiveScreenFixture::tearDown()
{
    if (m_rig) {
        m_rig.reset();
        Q_EMIT screenStateChanged();
    }
}

FakeMockSessionPeer *MockLiveScreenFixture::peer() const
{
    return m_rig ? m_rig->cloud().lastPeer() : nullptr;
}

void MockLiveScreenFixture::setPermission(const QString &status) { m_rig->setPermission(status); }

bool MockLiveScreenFixture::waitForPeer(int count) { return m_rig && m_rig->waitForPeer(count); }

void MockLiveScreenFixture::sendReady(const QVariant &suggestedAnswers, qint64 minutesLeft)
{
    std::optional<bool> answers;
    if (suggestedAnswers.isValid() && !suggestedAnswers.isNull()) {
        answers = suggestedAnswers.toBool();
    }
    if (minutesLeft > 0) {
        // The top bars count the time left on the wall clock: the session's clock starts there.
        m_rig->clock().setNow(QDateTime::currentDateTimeUtc());
        const qint64 now = m_rig->clock().nowMs();
        peer()->sendStatus(QStringLiteral("ready"), now + minutesLeft * 60000, now, answers);
    } else {
        peer()->sendReady(answers);
    }
}

void MockLiveScreenFixture::sendCaption(const QString &key, const QString &speaker, const QString &text, bool completed, const QString &responseId)
{
    peer()->sendCaption(key, speaker, text, completed, responseId);
}

bool MockLiveScreenFixture::sendSegment(const QString &responseId, int ms)
{
    peer()->sendSegment(responseId, mockSessionTone(ms));
    return m_rig->waitForQueuedResponse(responseId);
}

void MockLiveScreenFixture::playQueuedAudio(int count) { m_rig->playQueuedAudio(count); }

void MockLiveScreenFixture::sendOddAudioFrame() { peer()->sendBinary(QByteArray(4801, '\1')); }

QString MockLiveScreenFixture::screenshotDir() const { return qEnvironmentVariable("VQ_MOCK_SCREENSHOTS"); }

void MockLiveScreenFixture::applyDisplay(const QString &languageCode, double fontScale)
{
    if (QQmlEngine *engine = qmlEngine(this)) {
        applyDisplaySettings(*engine, languageCode, fontScale);
    }
}

void MockLiveScreenFixture::sendSpeechStarted(const QString &captionKey) { peer()->sendSpeechStarted(captionKey); }

void MockLiveScreenFixture::sendInterruptedTranscript(const QString &responseId, const QString &status, const QString &text)
{
    peer()->sendInterruptedTranscript(responseId, status, text);
}

void MockLiveScreenFixture::sendQuestionCard(const QString &responseId, const QString &question, const QString &answer, const QString &answerStatus)
{
    peer()->sendQuestionCard(responseId, question, answer, answerStatus);
}

void MockLiveScreenFixture::sendEnded() { peer()->sendEnded(); }
void MockLiveScreenFixture::sendError() { peer()->sendError(); }
void MockLiveScreenFixture::dropSocket()
{
    if (FakeMockSessionPeer *last = peer(); last && last->isConnected()) {
        last->drop();
    }
}

int MockLiveScreenFixture::messagesOfType(const QString &type) const
{
    int count = 0;
    if (m_rig) {
        for (FakeMockSessionPeer *p : m_rig->cloud().peers()) {
            count += int(p->messagesOfType(type).size());
        }
    }
    return count;
}

void MockLiveScreenFixture::advance(int ms) { m_rig->clock().advance(std::chrono::milliseconds(ms)); }

void MockLiveScreenFixture::emitInputLevel(double rms) { m_rig->emitInputLevel(rms); }

bool MockLiveScreenFixture::windowRequest(const QString &method) { return m_rig->windowRequest(method).value_or(false); }

QStringList MockLiveScreenFixture::windowCalls() const { return m_rig ? m_rig->windowCalls() : QStringList(); }

QString MockLiveScreenFixture::phase() const
{
    const auto *coordinator = screenState() ? screenState()->coordinator() : nullptr;
    return coordinator ? mockInterviewConnectionPhaseName(coordinator->phase()) : QStringLiteral("none");
}

int MockLiveScreenFixture::presenterBuilds() const
{
    const auto *session = screenState() ? screenState()->session() : nullptr;
    return session ? session->rebuilds() : 0;
}

void MockLiveScreenFixture::scriptMidInterview()
{
    sendCaption(QStringLiteral("a1"), QStringLiteral("ai"), QStringLiteral("你好，先请你做一个简单的自我介绍。"), true, QStringLiteral("r1"));
    sendCaption(QStringLiteral("u1"), QStringLiteral("user"), QStringLiteral("您好，我是一名后端工程师，有五年的 Java 开发经验。"), true);
    sendQuestionCard(QStringLiteral("r1"), QStringLiteral("请做一个简单的自我介绍。"),
        QStringLiteral("我有五年后端开发经验，主要使用 **Java** 和 Spring：\n\n1. 负责订单系统的重构\n2. 推动服务拆分与监控\n\n最近在带一个四人小组。"));
    sendCaption(QStringLiteral("a2"), QStringLiteral("ai"), QStringLiteral("你提到 List<String> 的泛型擦除，能具体说说吗？"), true, QStringLiteral("r2"));
    sendQuestionCard(QStringLiteral("r2"), QStringLiteral("你提到 List<String> 的泛型擦除，能具体说说吗？"),
        QStringLiteral("泛型只在编译期检查，运行时 `List<String>` 和 `List<Integer>` 是同一个类。"), QStringLiteral("writing"));
}

} // namespace vq::test
