#include "fake_cloud_scripted_interviewer.h"

#include "fake_cloud.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_interview_session.h"
#include "fake_cloud_user.h"

#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace vq::test {

namespace {

// How fast the interview plays: a few characters of the interviewer's words or of an answer at a
// time, as a recogniser and an answer model deliver them.
constexpr int kWordsPiece = 3;
constexpr int kWordsPause = 180;
constexpr int kAnswerPiece = 6;
constexpr int kAnswerPause = 110;
constexpr int kBetweenQuestions = 6000;

struct ScriptedQuestion {
    const char *interviewer;
    const char *question;
    const char *answer;
    const char *user;
};

const ScriptedQuestion kInterview[] = {
    { "你好，欢迎来面试。先请你简单做个自我介绍吧。", "请简单做一个自我介绍。",
        "**开场（30 秒）**\n\n- 我是一名有 5 年经验的后端工程师，主要做 **C++ 与分布式服务**。\n"
        "- 最近两年负责订单系统的重构，把 P99 延迟从 **420 ms 降到 90 ms**。\n"
        "- 我希望在贵公司继续做高并发的基础服务。\n\n> 收尾：点出与岗位的契合点，再把话题交还给面试官。",
        "好的，我先简单介绍一下我自己。" },
    { "好的。你在上一个项目里遇到过最难的技术问题是什么？是怎么解决的？", "你遇到过最难的技术问题是什么？怎么解决的？",
        "用 **STAR** 来答：\n\n1. **情境**：大促期间订单服务偶发超时，影响下单。\n"
        "2. **任务**：一周内定位并消除超时。\n"
        "3. **行动**：用火焰图发现锁竞争，把全局锁拆成分段锁，并给热点路径加了本地缓存。\n"
        "4. **结果**：超时率从 0.8% 降到 0.01%，之后的大促零故障。",
        "这个问题我印象很深，是在去年的大促。" },
    { "明白。那你怎么看待代码评审？你在团队里是怎么做的？", "你怎么看待代码评审？",
        "- 评审的目的是 **共享知识和降低风险**，不是挑错。\n- 我会先看设计和边界条件，再看命名与测试。\n"
        "- 意见分成“必须改”和“建议”，并尽量附上理由或例子。\n- 自己提交时控制改动规模，方便别人评审。",
        "我觉得代码评审非常重要。" },
};

// The suggested answer to a question outside the script (typed, or asked by a test).
QString answerTo(const QString &question)
{
    return QStringLiteral("关于「%1」，可以这样组织回答：\n\n1. 先用一句话给出结论。\n2. 再举一个你亲身经历的例子，说明做了什么、结果如何。\n"
                          "3. 最后点出它和这个岗位的关系。")
        .arg(question);
}

} // namespace

ScriptedInterviewer::ScriptedInterviewer(FakeInterviewSessionPeer &peer, qint64 sessionId, Account account, int pointsPerMinute, double pace)
    : QObject(&peer)
    , m_peer(&peer)
    , m_account(std::move(account))
    , m_pace(std::max(0.0, pace))
{
    peer.setSessionId(sessionId);
    peer.sendReady(sessionId, true);
    connect(&peer, &FakeInterviewSessionPeer::frameReceived, this, &ScriptedInterviewer::frameArrived);

    m_player.setSingleShot(true);
    connect(&m_player, &QTimer::timeout, this, &ScriptedInterviewer::playNext);
    if (pointsPerMinute > 0) {
        m_meter.setInterval(std::max(1, 60'000 / pointsPerMinute));
        connect(&m_meter, &QTimer::timeout, this, &ScriptedInterviewer::chargeMinuteShare);
        m_meter.start();
    }
}

void ScriptedInterviewer::frameArrived()
{
    if (!m_peer) {
        return;
    }
    const QList<FakeInterviewSessionPeer::Frame> &frames = m_peer->frames();
    for (; m_framesSeen < frames.size(); ++m_framesSeen) {
        const FakeInterviewSessionPeer::Frame &frame = frames.at(m_framesSeen);
        if (frame.binary) {
            if (!m_interviewStarted) {
                startInterview();
            }
            continue;
        }
        const QString typed = frame.json().value(QStringLiteral("question")).toString().trimmed();
        if (!typed.isEmpty()) {
            queueQuestion(QStringLiteral("typed-%1").arg(++m_typedQuestions), {}, typed, answerTo(typed), {});
        }
    }
}

void ScriptedInterviewer::ask(const QString &question, const AnswerPlay &play)
{
    queueQuestion(QStringLiteral("asked-%1").arg(++m_askedQuestions), question, question, answerTo(question), {}, play);
}

void ScriptedInterviewer::resume()
{
    if (m_stalled) {
        m_stalled = false;
        m_player.start(0);
    }
}

void ScriptedInterviewer::startInterview()
{
    m_interviewStarted = true;
    int number = 0;
    for (const ScriptedQuestion &item : kInterview) {
        queueQuestion(QStringLiteral("demo-%1").arg(++number), QString::fromUtf8(item.interviewer), QString::fromUtf8(item.question),
            QString::fromUtf8(item.answer), QString::fromUtf8(item.user));
    }
}

void ScriptedInterviewer::queueQuestion(const QString &id, const QString &interviewerWords, const QString &question,
                                        const QString &answer, const QString &userWords, const AnswerPlay &play)
{
    const bool idle = m_steps.isEmpty() && !m_player.isActive() && !m_stalled;
    queueText(id, QStringLiteral("sound"), interviewerWords, kWordsPiece, kWordsPause);
    m_steps.append({ 400, id, QStringLiteral("question"), question });
    const qsizetype answerStart = m_steps.size();
    queueText(id, QStringLiteral("answer"), answer, kAnswerPiece, kAnswerPause);
    if (play.stallAfter >= 0) {
        // After the piece that reaches the stall's length: the stall, then the question's new text.
        qsizetype at = answerStart;
        while (at < m_steps.size() && m_steps.at(at).text.size() < play.stallAfter) {
            ++at;
        }
        QList<Step> stall { { 0, id, {}, {}, true, play.stall } };
        if (!play.replacedQuestion.isEmpty()) {
            stall.append({ 0, id, QStringLiteral("question"), play.replacedQuestion });
        }
        for (qsizetype i = 0; i < stall.size(); ++i) {
            m_steps.insert(std::min(at + 1, m_steps.size()) + i, stall.at(i));
        }
    }
    queueText(id, QStringLiteral("microphone"), userWords, kWordsPiece, kWordsPause);
    if (!m_steps.isEmpty()) {
        m_steps.last().delayMs = kBetweenQuestions;
    }
    if (idle) {
        m_player.start(paced(800));
    }
}

// The text grows piece by piece: each frame carries everything said so far, as the cloud sends it.
void ScriptedInterviewer::queueText(const QString &id, const QString &field, const QString &text, int piece, int delayMs)
{
    for (qsizetype end = piece; !text.isEmpty(); end += piece) {
        const bool last = end >= text.size();
        m_steps.append({ delayMs, id, field, text.left(end) });
        if (last) {
            break;
        }
    }
}

void ScriptedInterviewer::playNext()
{
    if (!m_peer || !m_peer->isConnected() || m_steps.isEmpty()) {
        return;
    }
    const Step step = m_steps.takeFirst();
    if (step.stall) {
        if (step.stallFor.count() > 0) {
            m_player.start(int(step.stallFor.count()));
        } else {
            m_stalled = true;
        }
        return;
    }
    m_peer->sendJson({ { QStringLiteral("code"), 0 },
        { QStringLiteral("data"), QJsonObject { { QStringLiteral("id"), step.id }, { step.field, step.text } } } });
    if (!m_steps.isEmpty()) {
        m_player.start(paced(step.delayMs));
    }
}

int ScriptedInterviewer::paced(int delayMs) const
{
    return int(delayMs * m_pace);
}

void ScriptedInterviewer::chargeMinuteShare()
{
    if (!m_peer || !m_peer->isConnected()) {
        m_meter.stop();
        m_player.stop();
        return;
    }
    if (m_account.points() <= 0) {
        m_meter.stop();
        m_player.stop();
        m_steps.clear();
        m_peer->sendCode(407002, QStringLiteral("点数不足"));
        m_peer->close();
        return;
    }
    m_account.addPoints(-1);
}

void playInterviewsScripted(FakeCloud &cloud, int pointsPerMinute, double pace)
{
    auto &users = cloud.area<FakeUserCloud>();
    cloud.area<FakeInterviewCloud>().setSessionOpenedHandler(
        [&users, pointsPerMinute, pace](FakeInterviewSessionPeer &peer, const QString &token, qint64 edgeSessionId) {
            std::optional<FakeUserCloud::Account> account = users.accountOfToken(token);
            if (!account && !users.issuedTokens().isEmpty()) {
                account = users.accountOfToken(users.issuedTokens().last());
            }
            const QString userId = account ? account->userId : QString();
            ScriptedInterviewer::Account charged {
                [&users, userId] {
                    const auto current = users.account(userId);
                    return current ? current->point : qint64(0);
                },
                [&users, userId](qint64 delta) { users.addPoints(userId, delta); },
            };
            new ScriptedInterviewer(peer, edgeSessionId > 0 ? edgeSessionId : 1, std::move(charged), pointsPerMinute, pace);
        });
}

} // namespace vq::test
