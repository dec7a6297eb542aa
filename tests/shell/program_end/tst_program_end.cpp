// The program's end, as a user meets it: the real host program with the application over the fake
// cloud (program_end_host), a process of its own on a session bus with a notification area and a
// sound server of the test's own, ended from the tray's menu, by a signal of the desktop and by the
// application's own quit. It must end within seconds, also with a live session running; and what
// the user saved just before is on the cloud after it, or the user was asked.
#include "audio_capture_pulse_server.h"
#include "child_process.h"
#include "status_notifier_fakes.h"

#include "fake_cloud.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_interview_session.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_scripted_interviewer.h"
#include "fake_cloud_user.h"
#include "patience.h"

#include "suite_main.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

// The helpers have a namespace of their own: the suites of this folder compile together.
namespace vq::test::program_end {

// How the program is ended.
enum class ProgramEnding {
    // The tray menu's "退出砺言", clicked over the session bus as the desktop's notification area does.
    trayExit,
    // The desktop session's end: SIGTERM, as the session's manager sends it to each program.
    terminated,
    // Ctrl+C in the terminal that started it.
    interrupted,
};

// A write of the user's that the program's end must not lose.
enum class UserWriteKind {
    // The resume's personal information edited in its dialog (PATCH /api/resumes/101).
    resume,
    // A knowledge-base entry added by hand (POST /api/interview/qa_pairs).
    knowledgeEntry,
    // The account's professional terms, from Home's session settings (PUT /api/interview/hotwords).
    hotwords,
};

// The desktop the program runs on: its session bus with a notification area, its sound server,
// and the fake cloud the application talks to.
struct ProgramDesk {
    vq::host::test::PrivateBus bus;
    std::unique_ptr<vq::host::test::Desktop> desktop;
    vq::host::test::CapturePulseServer pulse;
    FakeCloud cloud;
    QTemporaryDir runtime;
    QTemporaryDir support;

    QString start()
    {
        if (!bus.start()) {
            return bus.error();
        }
        desktop = std::make_unique<vq::host::test::Desktop>(bus.connect(QStringLiteral("desktop")), true);
        if (!pulse.start()) {
            return QStringLiteral("no PulseAudio daemon: ") + pulse.error();
        }
        ClientExpectations expectations;
        expectations.appVersion = QStringLiteral(VQ_DEMO_APP_VERSION);
        expectations.buildNumber = QStringLiteral(VQ_DEMO_BUILD_NUMBER);
        cloud.setExpectations(expectations);
        cloud.seedDemo();
        playInterviewsScripted(cloud, 6, 0.0);
        return {};
    }

    QString demoAccount()
    {
        const auto account = cloud.area<FakeUserCloud>().accountOfPhone(QStringLiteral("+8613800138000"));
        return account ? account->userId : QString();
    }

    QString demoLogin()
    {
        auto &users = cloud.area<FakeUserCloud>();
        const auto account = users.accountOfPhone(QStringLiteral("+8613800138000"));
        return account ? users.issueToken(account->userId) : QString();
    }

    [[nodiscard]] qsizetype openInterviewSockets()
    {
        const QList<FakeInterviewSessionPeer *> sockets = cloud.area<FakeInterviewCloud>().sessionPeers();
        return std::count_if(sockets.begin(), sockets.end(), [](FakeInterviewSessionPeer *peer) { return peer->isConnected(); });
    }
};

// One run of the program on the desk, driven by its commands (program_end_host.cpp).
class EndingProgram
{
public:
    EndingProgram(ProgramDesk &desk, const QString &login)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), desk.bus.address());
        environment.insert(QStringLiteral("PULSE_SERVER"), desk.pulse.server());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), desk.runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(VQ_PROGRAM_END_HOST));
        QStringList arguments { QStringLiteral("--cloud"), desk.cloud.origin(), QStringLiteral("--folder"), desk.support.path() };
        if (!login.isEmpty()) {
            arguments << QStringLiteral("--token") << login;
        }
        process.setArguments(arguments);
        endWithTheTest(process);
        process.start();
    }
    ~EndingProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Sends one command and waits for its answer (the fake cloud answers meanwhile): the answer's
    // line after "program-end-host: ", or what came instead.
    QString command(const QByteArray &line)
    {
        process.write(line + '\n');
        QString answer;
        (void)QTest::qWaitFor(
            [&] {
                m_output += process.readAllStandardOutput();
                const qsizetype end = m_output.indexOf('\n');
                if (end < 0) {
                    return process.state() == QProcess::NotRunning;
                }
                const QByteArray reply = m_output.left(end);
                m_output.remove(0, end + 1);
                if (reply.startsWith("program-end-host: ")) {
                    answer = QString::fromUtf8(reply.mid(18));
                    return true;
                }
                return false;
            },
            patient(90000));
        if (answer.isNull()) {
            return process.state() == QProcess::NotRunning ? QStringLiteral("<the program ended>") : QStringLiteral("<no answer>");
        }
        return answer;
    }

    // Everything it wrote to its standard error so far.
    QByteArray log()
    {
        m_log += process.readAllStandardError();
        return m_log;
    }

    // Whether it ended within `milliseconds`, the fake cloud answering meanwhile.
    bool endsWithin(int milliseconds)
    {
        return QTest::qWaitFor([this] { return process.state() == QProcess::NotRunning; }, milliseconds);
    }

    QProcess process;

private:
    QByteArray m_output;
    QByteArray m_log;
};

} // namespace vq::test::program_end

Q_DECLARE_METATYPE(vq::test::program_end::ProgramEnding)
Q_DECLARE_METATYPE(vq::test::program_end::UserWriteKind)

using namespace vq::test;
using namespace vq::test::program_end;

class TestProgramEnd : public QObject
{
    Q_OBJECT

private:
    // Ends the program as `ending` says.
    static void end(ProgramDesk &desk, EndingProgram &program, ProgramEnding ending)
    {
        switch (ending) {
        case ProgramEnding::trayExit: {
            QTRY_COMPARE_WITH_TIMEOUT(desk.desktop->watcher->registrations().size(), 1, patient(10000));
            const QString item = desk.desktop->watcher->registrations().constFirst();
            const QDBusMessage clicked = vq::host::test::call(desk.desktop->bus, item, QStringLiteral("/MenuBar"),
                QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                { 3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0u });
            QCOMPARE(clicked.type(), QDBusMessage::ReplyMessage);
            break;
        }
        case ProgramEnding::terminated:
            ::kill(pid_t(program.process.processId()), SIGTERM);
            break;
        case ProgramEnding::interrupted:
            ::kill(pid_t(program.process.processId()), SIGINT);
            break;
        }
    }

private Q_SLOTS:
    void endsWithinSecondsInTheMiddleOfALiveSession_data()
    {
        QTest::addColumn<ProgramEnding>("ending");
        QTest::newRow("the tray's 退出砺言") << ProgramEnding::trayExit;
        QTest::newRow("the desktop session's end") << ProgramEnding::terminated;
        QTest::newRow("Ctrl+C") << ProgramEnding::interrupted;
    }

    // A live session runs (its socket open, the host capturing the desktop's sound) when the
    // program is ended: it ends within seconds, with 0, and the next start is a first one again.
    void endsWithinSecondsInTheMiddleOfALiveSession()
    {
        QFETCH(ProgramEnding, ending);
        ProgramDesk desk;
        if (const QString missing = desk.start(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        EndingProgram program(desk, desk.demoLogin());
        QCOMPARE(program.command("wait home-screen"), QStringLiteral("ok"));
        QCOMPARE(program.command("click start-interview"), QStringLiteral("ok"));
        QCOMPARE(program.command("click sound-check-skip"), QStringLiteral("ok"));
        QCOMPARE(program.command("wait interview-screen"), QStringLiteral("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(desk.openInterviewSockets(), 1, patient(60000));
        // The host captures: the sound server has its record streams.
        QTRY_VERIFY_WITH_TIMEOUT(!desk.pulse.pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") })
                                      .trimmed()
                                      .isEmpty(),
            patient(30000));

        end(desk, program, ending);
        QVERIFY2(program.endsWithin(patient(10000)), program.log().right(3000).constData());
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);

        // Its lock went with it: the next start runs the application, not "Another instance runs".
        EndingProgram next(desk, desk.demoLogin());
        QCOMPARE(next.command("wait home-screen"), QStringLiteral("ok"));
        QVERIFY2(!next.log().contains("Another instance runs"), next.log().constData());
    }

    void aWriteOnItsWayAtTheEndReachesTheCloud_data()
    {
        QTest::addColumn<UserWriteKind>("write");
        QTest::addColumn<ProgramEnding>("ending");
        QTest::newRow("a resume, the tray's 退出砺言") << UserWriteKind::resume << ProgramEnding::trayExit;
        QTest::newRow("a resume, the desktop session's end") << UserWriteKind::resume << ProgramEnding::terminated;
        QTest::newRow("a knowledge-base entry, the tray's 退出砺言") << UserWriteKind::knowledgeEntry << ProgramEnding::trayExit;
        QTest::newRow("the account's hotwords, the tray's 退出砺言") << UserWriteKind::hotwords << ProgramEnding::trayExit;
    }

    // What the user saved (保存) is still on its way (the cloud holds its request) when the program
    // is ended: it says that it saves and waits; once the cloud has it, the program ends by itself,
    // and the cloud has what the user saved.
    void aWriteOnItsWayAtTheEndReachesTheCloud()
    {
        QFETCH(UserWriteKind, write);
        QFETCH(ProgramEnding, ending);
        ProgramDesk desk;
        if (const QString missing = desk.start(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        EndingProgram program(desk, desk.demoLogin());
        const QString saved = save(desk, program, write);
        QVERIFY(!QTest::currentTestFailed());

        end(desk, program, ending);
        QCOMPARE(program.command("popup quit-wait-dialog"), QStringLiteral("ok"));
        QCOMPARE(program.command("text quit-wait-message"), QStringLiteral("ok 你的修改正在保存到云端，保存完成后砺言会自动退出。"));
        QCOMPARE(program.process.state(), QProcess::Running);

        desk.cloud.holdWhere({});
        QCOMPARE(desk.cloud.releaseHeld(), 1);
        QVERIFY2(program.endsWithin(patient(10000)), program.log().right(3000).constData());
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(savedOnTheCloud(desk, write), saved);
    }

    void aWriteThatFailsAtTheEndIsAskedAbout_data()
    {
        QTest::addColumn<bool>("quitAnyway");
        QTest::newRow("仍然退出") << true;
        QTest::newRow("取消退出") << false;
    }

    // The cloud refuses the write the program's end waits for: the user is asked, and the program
    // ends only on "仍然退出"; "取消退出" keeps it running, with the edit held for a retry, and a
    // later 退出砺言 (nothing on its way) ends it at once.
    void aWriteThatFailsAtTheEndIsAskedAbout()
    {
        QFETCH(bool, quitAnyway);
        ProgramDesk desk;
        if (const QString missing = desk.start(); !missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        EndingProgram program(desk, desk.demoLogin());
        save(desk, program, UserWriteKind::resume);
        QVERIFY(!QTest::currentTestFailed());
        end(desk, program, ProgramEnding::trayExit);
        QCOMPARE(program.command("popup quit-wait-dialog"), QStringLiteral("ok"));

        desk.cloud.holdWhere({});
        desk.cloud.held().constFirst()->respondBusinessError(500001, QStringLiteral("保存失败"));
        QTRY_COMPARE_WITH_TIMEOUT(program.command("text quit-wait-message"),
                                  QStringLiteral("ok 你的修改没能保存到云端。现在退出，这些修改会丢失；留下来可以再次保存。"), patient(10000));
        QCOMPARE(program.command("text dialog-title"), QStringLiteral("ok 修改没有保存"));
        QCOMPARE(program.process.state(), QProcess::Running);

        if (quitAnyway) {
            QCOMPARE(program.command("click quit-wait-quit-anyway"), QStringLiteral("ok"));
        } else {
            QCOMPARE(program.command("click quit-wait-stay"), QStringLiteral("ok"));
            QCOMPARE(program.command("wait resume-expanded-name"), QStringLiteral("ok"));
            QVERIFY(!program.endsWithin(500));
            end(desk, program, ProgramEnding::trayExit);
        }
        QVERIFY2(program.endsWithin(patient(10000)), program.log().right(3000).constData());
        QCOMPARE(program.process.exitCode(), 0);
    }

private:
    // Makes the user's write of `kind` as the user does, up to its 保存, with the cloud holding its
    // request: what was saved, as savedOnTheCloud() reads it once it is there.
    static QString save(ProgramDesk &desk, EndingProgram &program, UserWriteKind kind)
    {
        QString saved;
        [&] {
            QCOMPARE(program.command("wait home-screen"), QStringLiteral("ok"));
            QByteArray method;
            QString path;
            switch (kind) {
            case UserWriteKind::resume:
                QCOMPARE(program.command("go /resumes"), QStringLiteral("ok"));
                QCOMPARE(program.command("click materials-resume-open-101"), QStringLiteral("ok"));
                QCOMPARE(program.command("click resume-expanded-edit-personal-info"), QStringLiteral("ok"));
                QCOMPARE(program.command("popup personal-info-dialog"), QStringLiteral("ok"));
                QCOMPARE(program.command("type editor-field-name 李"), QStringLiteral("ok"));
                saved = program.command("text editor-field-name").mid(3);
                QVERIFY2(saved.contains(QStringLiteral("李")), qPrintable(saved));
                method = "PATCH";
                path = QStringLiteral("/api/resumes/101");
                break;
            case UserWriteKind::knowledgeEntry:
                QCOMPARE(program.command("go /knowledge-base"), QStringLiteral("ok"));
                QCOMPARE(program.command("click knowledge-base-manual-add"), QStringLiteral("ok"));
                QCOMPARE(program.command("wait knowledge-base-item-screen"), QStringLiteral("ok"));
                QCOMPARE(program.command("type knowledge-base-item-question-field 分布式锁 怎么实现"), QStringLiteral("ok"));
                QCOMPARE(program.command("type knowledge-base-item-answer-field 用 Redis 的 SET NX 加过期时间。"), QStringLiteral("ok"));
                saved = QStringLiteral("分布式锁 怎么实现");
                method = "POST";
                path = QStringLiteral("/api/interview/qa_pairs");
                break;
            case UserWriteKind::hotwords:
                QCOMPARE(program.command("click card-settings-row-action"), QStringLiteral("ok"));
                QCOMPARE(program.command("click settings-hotwords"), QStringLiteral("ok"));
                // The account's terms come first (devcloud's demo has some).
                QTRY_VERIFY_WITH_TIMEOUT(program.command("text hotword-field").size() > 3, patient(30000));
                QCOMPARE(program.command("type hotword-field Rust\\n"), QStringLiteral("ok"));
                saved = program.command("text hotword-field").mid(3).split(QStringLiteral("\\n"), Qt::SkipEmptyParts).join(QLatin1Char(','));
                QVERIFY2(saved.split(QLatin1Char(',')).contains(QStringLiteral("Rust")), qPrintable(saved));
                method = "PUT";
                path = QStringLiteral("/api/interview/hotwords");
                break;
            }
            desk.cloud.holdWhere([method, path](const RecordedRequest &request) { return request.method == method && request.path == path; });
            const char *button = kind == UserWriteKind::resume           ? "click personal-info-dialog-save"
                                 : kind == UserWriteKind::knowledgeEntry ? "click knowledge-base-item-save"
                                                                         : "click hotword-save";
            QCOMPARE(program.command(button), QStringLiteral("ok"));
            QTRY_COMPARE_WITH_TIMEOUT(desk.cloud.held().size(), 1, patient(30000));
        }();
        return saved;
    }

    static QString savedOnTheCloud(ProgramDesk &desk, UserWriteKind kind)
    {
        switch (kind) {
        case UserWriteKind::resume: {
            const auto stored = desk.cloud.area<FakeInterviewCloud>().resume(QStringLiteral("101"));
            return stored ? stored->resume.value(QStringLiteral("personal_info")).toObject().value(QStringLiteral("name")).toString() : QString();
        }
        case UserWriteKind::knowledgeEntry: {
            const auto &pairs = desk.cloud.area<FakeKnowledgeBaseCloud>().pairs(desk.demoAccount());
            const auto found = std::find_if(pairs.begin(), pairs.end(), [](const auto &pair) { return pair.q == QStringLiteral("分布式锁 怎么实现"); });
            return found != pairs.end() ? found->q : QString();
        }
        case UserWriteKind::hotwords:
            return desk.cloud.area<FakeInterviewCloud>().hotwords(desk.demoAccount()).join(QLatin1Char(','));
        }
        return {};
    }
};

VQ_TEST_GUILESS_MAIN(TestProgramEnd)
#include "tst_program_end.moc"
