// The login token in the operating system's protected storage, through the store the application
// builds: over a real Secret Service in a session of the suite's own (a D-Bus session bus that
// starts nothing on demand, a keyring daemon with a login keyring unlocked for the test, a home
// folder in a temporary folder). Where the protected storage cannot be reached, the store runs in
// a program of its own (token_store_probe) in a session without it: the keychain library chooses
// its backend once per process.
#include "storage/secure_token_store.h"

#include "await_task.h"
#include "child_process.h"
#include "fake_clock.h"
#include "suite_main.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vq;
using namespace vq::test;

namespace {

using namespace std::chrono_literals;

const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
// A keyring daemon starting on a loaded machine.
constexpr int kStartPatienceMs = 60'000;
// One operation of the store, the first opening its session with the service.
constexpr int kPatienceMs = 30'000;

// A desktop session of the test's own: a home folder, a runtime folder, a D-Bus session bus on a
// socket there, and (once started) a keyring daemon on that bus.
class Session
{
public:
    // Empty when the bus is up; else what went wrong.
    QString start()
    {
        for (const QString &folder : {home(), home() + QStringLiteral("/.config"), home() + QStringLiteral("/.local/share"),
                                      home() + QStringLiteral("/.cache"), runtime()}) {
            if (!QDir().mkpath(folder)) {
                return QStringLiteral("cannot make ") + folder;
            }
        }
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The session's configuration without its service folders: a name is on this bus only when
        // a test put it there (the system's would start a keyring daemon on the first call).
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            return QStringLiteral("cannot write the bus configuration");
        }
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig>\n"
                                    "  <type>session</type>\n"
                                    "  <listen>unix:dir=%1</listen>\n"
                                    "  <auth>EXTERNAL</auth>\n"
                                    "  <policy context=\"default\">\n"
                                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                    "    <allow eavesdrop=\"true\"/>\n"
                                    "    <allow own=\"*\"/>\n"
                                    "  </policy>\n"
                                    "</busconfig>\n")
                         .arg(runtime())
                         .toUtf8());
        config.close();
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            return QStringLiteral("dbus-daemon is not installed (scripts/setup installs it)");
        }
        endWithTheTest(m_bus);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QDeadlineTimer deadline(kStartPatienceMs);
        while (m_bus.state() != QProcess::NotRunning && !m_bus.canReadLine() && !deadline.hasExpired()) {
            m_bus.waitForReadyRead(1000);
        }
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        if (m_address.isEmpty()) {
            return QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_bus.readAllStandardError());
        }
        return {};
    }

    // Empty when the keyring daemon owns the Secret Service's name and has a default collection;
    // else what went wrong.
    QString startKeyring()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            return QStringLiteral("gnome-keyring-daemon is not installed (scripts/setup installs it)");
        }
        endWithTheTest(m_keyring);
        m_keyring.setProcessEnvironment(environment());
        // What the daemon reports goes to a file: told when it does not come up.
        m_keyring.setStandardOutputFile(QProcess::nullDevice());
        m_keyring.setStandardErrorFile(keyringLog());
        // With a password on its input the daemon makes the login keyring, unlocked, the default.
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(kStartPatienceMs)) {
            return QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
        }
        m_keyring.write("session password");
        m_keyring.closeWriteChannel();
        QDBusConnection probe = QDBusConnection::connectToBus(m_address, QStringLiteral("vq-keyring-probe"));
        const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("vq-keyring-probe")); });
        const bool ready = QTest::qWaitFor(
            [&] {
                if (m_keyring.state() == QProcess::NotRunning || !probe.interface()->isServiceRegistered(kSecretsName)) {
                    return false;
                }
                QDBusMessage alias = QDBusMessage::createMethodCall(kSecretsName, QStringLiteral("/org/freedesktop/secrets"),
                                                                    QStringLiteral("org.freedesktop.Secret.Service"),
                                                                    QStringLiteral("ReadAlias"));
                alias.setArguments({QStringLiteral("default")});
                const QDBusMessage reply = probe.call(alias);
                return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                    && reply.arguments().constFirst().value<QDBusObjectPath>().path() != QLatin1String("/");
            },
            kStartPatienceMs);
        if (ready) {
            return {};
        }
        QFile log(keyringLog());
        return QStringLiteral("the keyring daemon did not come up on the test's bus: ")
            + (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString());
    }

    [[nodiscard]] QString home() const { return m_folder.filePath(QStringLiteral("home")); }
    [[nodiscard]] QString keyringLog() const { return m_folder.filePath(QStringLiteral("keyring.log")); }
    [[nodiscard]] QString runtime() const { return m_folder.filePath(QStringLiteral("run")); }
    [[nodiscard]] qint64 keyringPid() const { return m_keyring.processId(); }

    // The session's environment: its bus and folders, and no desktop of the machine's.
    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : variables()) {
            if (value.isNull()) {
                env.remove(name);
            } else {
                env.insert(name, value);
            }
        }
        return env;
    }
    // The same for this process, before anything in it uses the bus.
    void enter() const
    {
        for (const auto &[name, value] : variables()) {
            if (value.isNull()) {
                qunsetenv(name.toLatin1().constData());
            } else {
                qputenv(name.toLatin1().constData(), value.toUtf8());
            }
        }
    }

    ~Session()
    {
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                ::kill(pid_t(process->processId()), SIGCONT);
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

private:
    [[nodiscard]] QList<std::pair<QString, QString>> variables() const
    {
        return {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address},
                {QStringLiteral("HOME"), home()},
                {QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config")},
                {QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share")},
                {QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache")},
                {QStringLiteral("XDG_RUNTIME_DIR"), runtime()},
                {QStringLiteral("XDG_CURRENT_DESKTOP"), QString()},
                {QStringLiteral("DESKTOP_SESSION"), QString()},
                {QStringLiteral("GNOME_DESKTOP_SESSION_ID"), QString()},
                {QStringLiteral("KDE_FULL_SESSION"), QString()},
                {QStringLiteral("KDE_SESSION_VERSION"), QString()}};
    }

    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
};

// A read as the test shows it: the token, "none", or the error.
QCoro::Task<QString> shownRead(SecureTokenStore &store)
{
    try {
        const std::optional<QString> token = co_await store.read();
        co_return token ? *token : QStringLiteral("none");
    } catch (const SecureTokenStoreException &e) {
        co_return QStringLiteral("error: ") + e.message();
    }
}

// The files under `folder`, relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    return files;
}

// The files under `folder` that hold `text` as it is.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList holding;
    for (const QString &file : filesUnder(folder)) {
        QFile f(QDir(folder).filePath(file));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) {
            holding << file;
        }
    }
    return holding;
}

// The keychain's jobs this process has run, seen as they receive their first event (the start
// each job queues to itself).
class JobWatch : public QObject
{
public:
    JobWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~JobWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    [[nodiscard]] int seen() const { return int(m_jobs.size()); }
    [[nodiscard]] int alive() const
    {
        return int(std::count_if(m_jobs.begin(), m_jobs.end(), [](const QPointer<QObject> &job) { return !job.isNull(); }));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->inherits("QKeychain::Job")
            && std::none_of(m_jobs.begin(), m_jobs.end(), [watched](const QPointer<QObject> &job) { return job == watched; })) {
            m_jobs.append(QPointer<QObject>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QObject>> m_jobs;
};

} // namespace

class TestSecureTokenStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString bus = m_session.start();
        if (!bus.isEmpty()) {
            QFAIL(qPrintable(bus));
        }
        m_session.enter();
        const QString keyring = m_session.startKeyring();
        if (!keyring.isEmpty()) {
            QFAIL(qPrintable(keyring));
        }
    }

    // What the next start reads: the token last written, none before the first and after a
    // removal. Removing with nothing stored succeeds. The token is nowhere on disk as it is.
    void storesReadsAndRemovesTheToken()
    {
        FakeClock clock;
        JobWatch jobs;
        KeychainSecureTokenStore store(clock);
        // A store of its own, as the next start of the application makes.
        const auto nextStart = [&clock]() -> QCoro::Task<QString> {
            KeychainSecureTokenStore again(clock);
            co_return co_await shownRead(again);
        };

        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("none"));
        QVERIFY(succeeds(store.write(QStringLiteral("first-token-5c1f")), kPatienceMs));
        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("first-token-5c1f"));
        QVERIFY(succeeds(store.write(QStringLiteral("second-token-9e07")), kPatienceMs));
        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("second-token-9e07"));
        QCOMPARE(filesHolding(m_session.home(), "second-token-9e07"), QStringList());
        QCOMPARE(filesHolding(m_session.home(), "first-token-5c1f"), QStringList());

        QVERIFY(succeeds(store.remove(), kPatienceMs));
        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("none"));
        QVERIFY(succeeds(store.remove(), kPatienceMs));
        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("none"));

        // An empty text stored reads as none.
        QVERIFY(succeeds(store.write(QString()), kPatienceMs));
        QCOMPARE(completed(nextStart(), kPatienceMs), QStringLiteral("none"));
        QVERIFY(succeeds(store.remove(), kPatienceMs));

        // Every job has been released.
        QVERIFY(jobs.seen() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(jobs.alive(), 0, kPatienceMs);
    }

    // A Secret Service that does not answer (stopped here) holds no caller for ever: after 10 s on
    // the application's clock the operation fails. The job still waiting is released once the
    // service answers after all.
    void anUnansweringServiceTimesOut_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("read") << "read";
        QTest::newRow("write") << "write";
        QTest::newRow("remove") << "remove";
    }
    void anUnansweringServiceTimesOut()
    {
        QFETCH(QString, operation);
        FakeClock clock;
        KeychainSecureTokenStore store(clock, QStringLiteral("vq.test.stopped-service"), operation);
        JobWatch jobs;
        const pid_t keyring = pid_t(m_session.keyringPid());
        QCOMPARE(::kill(keyring, SIGSTOP), 0);
        auto resume = qScopeGuard([keyring] { ::kill(keyring, SIGCONT); });

        std::shared_ptr<Completion<bool>> outcome;
        if (operation == QLatin1String("read")) {
            outcome = launch(awaiting::asBool([](KeychainSecureTokenStore &s) -> QCoro::Task<void> { co_await s.read(); }(store)));
        } else if (operation == QLatin1String("write")) {
            outcome = launch(store.write(QStringLiteral("late-token")));
        } else {
            outcome = launch(store.remove());
        }
        // The job has started: its request is with the stopped service.
        QTRY_COMPARE(jobs.seen(), 1);
        QVERIFY(clock.hasTimerDueIn(std::chrono::milliseconds(10'000)));
        clock.advance(std::chrono::milliseconds(9'999));
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->raisedAs<SecureTokenStoreException>());
        QCOMPARE(jobs.alive(), 1);

        resume.dismiss();
        QCOMPARE(::kill(keyring, SIGCONT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(jobs.alive(), 0, kPatienceMs);
        // The service answers the next caller again.
        QVERIFY(succeeds(store.remove(), kPatienceMs));
    }

    // Where the protected storage cannot be reached, every operation fails (a read does not pass
    // for "nothing stored") and nothing is written to disk instead: not the token, not any file.
    void unreachableStorageFailsWithoutAFile_data()
    {
        QTest::addColumn<QStringList>("desktop");
        QTest::newRow("no Secret Service on the bus") << QStringList();
        QTest::newRow("a KDE 5 desktop without its wallet") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"};
        QTest::newRow("a KDE 4 desktop without its wallet") << QStringList{"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=4"};
    }
    void unreachableStorageFailsWithoutAFile()
    {
        QFETCH(QStringList, desktop);
        Session bare;
        const QString bus = bare.start();
        if (!bus.isEmpty()) {
            QFAIL(qPrintable(bus));
        }
        QProcessEnvironment env = bare.environment();
        for (const QString &variable : desktop) {
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        }
        const auto probe = [&env](const QStringList &arguments) {
            QProcess process;
            endWithTheTest(process);
            process.setProcessEnvironment(env);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/token_store_probe"), arguments);
            if (!process.waitForFinished(kPatienceMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                process.kill();
                process.waitForFinished(5000);
                return QStringLiteral("the probe did not end: ") + process.errorString();
            }
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };

        for (const QStringList &arguments : {QStringList{"write", "unstored-token-31d4"}, QStringList{"read"}, QStringList{"remove"}}) {
            const QString outcome = probe(arguments);
            QVERIFY2(outcome.startsWith(QLatin1String("error ")), qPrintable(arguments.constFirst() + QStringLiteral(": ") + outcome));
        }
        QCOMPARE(filesUnder(bare.home()), QStringList());
    }

private:
    Session m_session;
};

VQ_TEST_GUILESS_MAIN(TestSecureTokenStore)
#include "tst_secure_token_store.moc"
