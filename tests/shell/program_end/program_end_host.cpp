// The program `velmotin` as it runs (host/shell/host_program.cpp: the single-instance lock, the
// main window, the tray, the audio services loaded from `data` beside it, the channels, the main
// loop and the end of the process), with the application over a cloud given by its origin instead
// of the one compiled in: a test runs it as a separate process, against the fake cloud of its own,
// and ends it as a user does (the tray's menu over the session bus, a signal of the desktop).
//
//   program_end_host --cloud ORIGIN --folder FOLDER [--token TOKEN]
//       ORIGIN  the cloud's origin (http://127.0.0.1:PORT)
//       FOLDER  the application-support folder (the preferences), kept from one start to the next
//       TOKEN   the login the keychain holds at the start: the application opens at Home
//
// It is driven one command a line on its standard input; each is answered by one line
// "program-end-host: ok [VALUE]" or "program-end-host: fail WHY" on its standard output, once
// done. Every wait is for a state, bounded by a minute (stretched by VQ_WAIT_FACTOR):
//   wait NAME          a shown item of that object name
//   click NAME         a left click on its centre, once the pages have settled and it is enabled
//   type NAME TEXT     the focus on it (on the text box inside it, its `input` or `field`, where it
//                      has one), TEXT committed into it as an input method commits it ("\n" in
//                      TEXT is a new line)
//   text NAME          its `text` (its text box's where it has one): "ok TEXT", a new line as "\n"
//   popup NAME         an open popup (a dialog) of that object name in the window
//   location           the router's location: "ok PATH"
//   go PATH            the router goes to PATH (as a link does)
#include "shell/host_program.h"

#include "app_root.h"
#include "app_router.h"
#include "platform/host_messenger.h"
#include "qml_modules.h"

#include "in_memory_secure_token_store.h"
#include "patience.h"
#include "quick_items.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QSocketNotifier>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace vq;

namespace {

struct Arguments {
    QString cloud;
    QString folder;
    QString token;
};

Arguments readArguments(int argc, char **argv)
{
    Arguments arguments;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--cloud") == 0) {
            arguments.cloud = value;
        } else if (std::strcmp(argv[i], "--folder") == 0) {
            arguments.folder = value;
        } else if (std::strcmp(argv[i], "--token") == 0) {
            arguments.token = value;
        }
    }
    return arguments;
}

void reply(const QByteArray &line)
{
    std::printf("program-end-host: %s\n", line.constData());
    std::fflush(stdout);
}

// The commands of the test, read from the standard input while the main window lives.
class Commands final : public QObject
{
public:
    Commands(QQuickView &view, AppRoot &root)
        : QObject(&view)
        , m_view(view)
        , m_root(&root)
        , m_input(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        connect(&m_input, &QSocketNotifier::activated, this, &Commands::readInput);
    }

private:
    void readInput()
    {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            m_input.setEnabled(false);
            return;
        }
        m_pending.append(buffer, qsizetype(count));
        // One command at a time: a wait inside one runs the loop, which must not start the next.
        if (m_running) {
            return;
        }
        m_running = true;
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            run(line);
        }
        m_running = false;
    }

    QQuickItem *waitFor(const QString &name)
    {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = test::findShownItem(m_view.contentItem(), name)) != nullptr; }, test::patient(60000));
        return found;
    }

    bool settled() const
    {
        QQuickItem *navigator = test::findShownItem(m_view.contentItem(), QStringLiteral("root-navigator"));
        return navigator && !navigator->property("busy").toBool();
    }

    void run(const QString &line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString name = line.section(QLatin1Char(' '), 1, 1);
        const QString rest = line.section(QLatin1Char(' '), 2);
        if (command == QLatin1String("location")) {
            reply("ok " + (m_root ? m_root->router()->location().toUtf8() : QByteArray()));
            return;
        }
        if (command == QLatin1String("go")) {
            m_root->router()->go(name);
            reply("ok");
            return;
        }
        if (command == QLatin1String("popup")) {
            const bool open = QTest::qWaitFor(
                [&] {
                    const QObject *popup = test::findOpenPopupIn(m_view, name);
                    return popup && popup->property("opened").toBool();
                },
                test::patient(60000));
            reply(open ? QByteArray("ok") : "fail no open popup " + name.toUtf8());
            return;
        }
        QQuickItem *item = waitFor(name);
        if (item) {
            // A field's box types into the text box inside it.
            for (const char *box : { "input", "field" }) {
                if (auto *input = item->property(box).value<QQuickItem *>()) {
                    item = input;
                    break;
                }
            }
        }
        if (!item) {
            reply("fail no shown item " + name.toUtf8());
            return;
        }
        if (command == QLatin1String("wait")) {
            reply("ok");
        } else if (command == QLatin1String("text")) {
            reply("ok " + item->property("text").toString().replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8());
        } else if (command == QLatin1String("click")) {
            const QPointer<QQuickItem> target(item);
            if (!QTest::qWaitFor([&] { return target && settled() && target->isEnabled(); }, test::patient(60000))
                || !QQuickTest::qWaitForPolish(&m_view)) {
                reply("fail not ready to click " + name.toUtf8());
                return;
            }
            const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
            QTest::mouseClick(&m_view, Qt::LeftButton, {}, centre.toPoint());
            reply("ok");
        } else if (command == QLatin1String("type")) {
            // As an input method commits what was typed: any script, one event.
            item->forceActiveFocus(Qt::OtherFocusReason);
            QInputMethodEvent typed;
            typed.setCommitString(QString(rest).replace(QLatin1String("\\n"), QLatin1String("\n")));
            QCoreApplication::sendEvent(item, &typed);
            reply("ok");
        } else {
            reply("fail unknown command " + command.toUtf8());
        }
    }

    QQuickView &m_view;
    QPointer<AppRoot> m_root;
    QSocketNotifier m_input;
    QByteArray m_pending;
    bool m_running = false;
};

} // namespace

int main(int argc, char **argv)
{
    const Arguments arguments = readArguments(argc, argv);
    if (arguments.cloud.isEmpty() || arguments.folder.isEmpty()) {
        std::fputs("usage: program_end_host --cloud ORIGIN --folder FOLDER [--token TOKEN]\n", stderr);
        return 2;
    }
    auto tokens = std::make_shared<test::InMemorySecureTokenStore>();
    if (!arguments.token.isEmpty()) {
        tokens->stored = arguments.token;
    }

    host::HostProgramOptions options;
    options.attachApp = [&](QQuickView *view, channels::BinaryMessenger *messenger) {
        setHostMessenger(messenger);
        registerQmlModules();
        AppEnvironment environment;
        environment.supportFolder = arguments.folder;
        environment.hostMessenger = messenger;
        environment.apiOrigin = arguments.cloud;
        environment.analyticsEndpoint = QUrl(arguments.cloud + QStringLiteral("/api/share"));
        environment.mainNodePingUrl = QUrl(arguments.cloud + QStringLiteral("/ping"));
        // Nothing listens there: the version document is refused, as an unreachable host's is.
        environment.versionHost = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        environment.tokenStore = [tokens] { return test::forwardingTo(tokens); };
        // The root lives as long as the view, as the app library's does.
        auto *root = new AppRoot(*view);
        if (!root->start(environment)) {
            return false;
        }
        new Commands(*view, *root);
        return true;
    };
    return host::runHostProgram(argc, argv, std::move(options));
}
