// Runs one operation of the application's token store in a process of its own, so that a test can
// choose the session it runs in (its bus, its desktop, its home folder): the keychain library picks
// its backend once per process. Arguments: the operation (write <token> | read | remove). Prints
// how it ended on one line: "written", "removed", "none", "token <text>" or "error <message>".
#include "storage/secure_token_store.h"
#include "utils/clock.h"

#include <QCoreApplication>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <cstdio>

namespace {

QCoro::Task<QString> run(vq::SecureTokenStore &store, const QStringList &arguments)
{
    const QString operation = arguments.value(1);
    try {
        if (operation == QLatin1String("write")) {
            co_await store.write(arguments.value(2));
            co_return QStringLiteral("written");
        }
        if (operation == QLatin1String("read")) {
            const std::optional<QString> token = co_await store.read();
            co_return token ? QStringLiteral("token ") + *token : QStringLiteral("none");
        }
        if (operation == QLatin1String("remove")) {
            co_await store.remove();
            co_return QStringLiteral("removed");
        }
    } catch (const vq::SecureTokenStoreException &e) {
        co_return QStringLiteral("error ") + e.message();
    }
    co_return QStringLiteral("error unknown operation ") + operation;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vq::SystemClock clock;
    vq::KeychainSecureTokenStore store(clock);
    const QString outcome = QCoro::waitFor(run(store, app.arguments()));
    std::printf("%s\n", outcome.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}
