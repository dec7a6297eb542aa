#pragma once

// A network of the suite's own for tests that dial addresses taken from pairing texts (the parsers
// refuse loopback): the suite starts itself again inside a new network namespace with a veth pair,
// 10.200.0.1 (the PC) and 10.200.0.2 (another device). Loopback comes up too, for the fake cloud.

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace vq::test {

inline const QHostAddress kRelayPcAddress(QStringLiteral("10.200.0.1"));
inline const QHostAddress kRelayOtherDeviceAddress(QStringLiteral("10.200.0.2"));

namespace relay_network {

// Runs `ip arguments`; the reason it failed, or empty.
inline QString runIp(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ")
               + QString::fromLocal8Bit(process.readAllStandardError()).trimmed() + process.errorString();
    }
    return {};
}

} // namespace relay_network

// Outside the namespace: starts this program again inside one and never returns (false when it
// could not). Inside: true.
inline bool enterRelayTestNamespace(int argc, char *argv[])
{
    static const char *const insideVariable = "VQ_RELAY_TEST_NETNS";
    if (qEnvironmentVariableIsEmpty(insideVariable)) {
        // Root, or an unprivileged user namespace mapped to root.
        ::setenv(insideVariable, "1", 1);
        std::vector<char *> arguments{const_cast<char *>("unshare"), const_cast<char *>("--net")};
        if (::geteuid() != 0) {
            arguments.push_back(const_cast<char *>("--map-root-user"));
        }
        arguments.push_back(const_cast<char *>("--"));
        for (int i = 0; i < argc; ++i) {
            arguments.push_back(argv[i]);
        }
        arguments.push_back(nullptr);
        ::execvp("unshare", arguments.data());
        std::fprintf(stderr, "FAIL: this suite needs a network namespace of its own, and 'unshare --net' could not be "
                             "started (util-linux missing?)\n");
        return false;
    }
    return true;
}

// Inside the namespace, with the application made: the links and addresses; false with the reason
// printed when they could not be made.
inline bool buildRelayTestNetwork()
{
    for (const QStringList &step :
         {QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")},
          QStringList{QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("vq-relay0"), QStringLiteral("type"),
                      QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), QStringLiteral("vq-relay1")},
          QStringList{QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.200.0.1/24"), QStringLiteral("dev"), QStringLiteral("vq-relay0")},
          QStringList{QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.200.0.2/24"), QStringLiteral("dev"), QStringLiteral("vq-relay1")},
          QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("vq-relay0"), QStringLiteral("up")},
          QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("vq-relay1"), QStringLiteral("up")}}) {
        const QString failure = relay_network::runIp(step);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "FAIL: this suite could not build its network (iproute2 and veth links are needed): %s\n",
                         qPrintable(failure));
            return false;
        }
    }
    return true;
}

} // namespace vq::test

// QTEST_MAIN for suites that run on the relay test network.
#define VQ_RELAY_NETWORK_TEST_MAIN(TestObject, Application)                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (!vq::test::enterRelayTestNamespace(argc, argv)) {                                                          \
            return 1;                                                                                                  \
        }                                                                                                              \
        Application application(argc, argv);                                                                          \
        if (!vq::test::buildRelayTestNetwork()) {                                                                      \
            return 1;                                                                                                  \
        }                                                                                                              \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
