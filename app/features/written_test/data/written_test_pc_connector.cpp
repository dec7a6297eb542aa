#include "written_test_pc_connector.h"

#include "written_test/view_models/written_test_types.h"

#include "interview/relay/pc_relay_connect.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

namespace vq {

namespace {

std::shared_ptr<PcRelayClient> sharedClient(PcRelayClient *client)
{
    // Released later: the last holder may let go inside one of the client's own signals.
    return std::shared_ptr<PcRelayClient>(client, [](PcRelayClient *c) { c->deleteLater(); });
}

QCoro::Task<void> closeQuietly(std::shared_ptr<PcRelayClient> client)
{
    co_await client->close(); // no object to guard: the task holds the client it closes
}

} // namespace

QCoro::Task<Result<std::shared_ptr<PcRelayClient>>> connectWrittenTestPc(Clock &clock, PcRelayPairingInfo pairing)
{
    using Outcome = Result<std::shared_ptr<PcRelayClient>>;
    if (pairing.protocolVersion != 2 || pairing.purpose != PcRelayWirePurpose::writtenTest || !pairing.token
        || !isPcRelayPairingTokenShape(*pairing.token)) {
        co_return Outcome::error(PcRelayPairingException(QStringLiteral("secure_pairing_required"),
                                                         QStringLiteral("A secure written-test pairing is required")));
    }
    const Result<WebSocketChannel> opened = // no object to guard: only the answer is read after it
        co_await connectToPcRelay(clock, pairing.host, pairing.port, nullptr, writtenTestReadyTimeout);
    if (opened.isError()) {
        co_return Outcome::error(opened.error());
    }
    std::shared_ptr<PcRelayClient> client = sharedClient(new PcRelayClient(opened.value(), pairing));

    auto race = std::make_unique<detail::SignalRace>();
    detail::SignalRace *r = race.get();
    auto failure = std::make_shared<std::exception_ptr>();
    auto fail = [r, failure](std::exception_ptr error) {
        if (!r->done()) {
            *failure = std::move(error);
            r->settle(false);
        }
    };
    QObject::connect(client.get(), &PcRelayClient::eventReceived, r, [r, fail](const PcRelayEvent &event) {
        if (const auto *ready = std::get_if<PcRelayReadyEvent>(&event)) {
            if (ready->protocolVersion == 2 && ready->purpose == PcRelayWirePurpose::writtenTest) {
                r->settle(true);
            } else {
                fail(std::make_exception_ptr(PcRelayPairingException(
                    QStringLiteral("protocol_mismatch"), QStringLiteral("The PC relay answered with another protocol"))));
            }
        } else if (const auto *error = std::get_if<PcRelayErrorEvent>(&event)) {
            fail(std::make_exception_ptr(PcRelayPairingException(error->code, error->message)));
        } else {
            fail(std::make_exception_ptr(PcRelayPairingException(
                QStringLiteral("protocol_mismatch"), QStringLiteral("The PC relay sent a frame before it was ready"))));
        }
    });
    QObject::connect(client.get(), &PcRelayClient::eventFailed, r, [fail](const QString &) {
        fail(std::make_exception_ptr(PcRelayPairingException(
            QStringLiteral("protocol_mismatch"), QStringLiteral("The PC relay sent a frame that could not be read"))));
    });
    QObject::connect(client.get(), &PcRelayClient::ended, r, [fail] {
        fail(std::make_exception_ptr(Exception(QStringLiteral("The PC relay closed the connection before pairing"))));
    });
    std::unique_ptr<AppTimer> timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &AppTimer::timeout, r, [fail] {
        fail(std::make_exception_ptr(TimeoutException(QStringLiteral("PC relay pairing timed out"))));
    });
    timer->start(writtenTestReadyTimeout);

    const QByteArray hello = QByteArrayLiteral(R"({"action":"hello","protocol_version":2,"purpose":"written_test","token":)")
        + pcRelayJsonString(*pairing.token) + QByteArrayLiteral("}");
    if (!client->sendText(hello)) {
        fail(std::make_exception_ptr(Exception(QStringLiteral("The PC relay closed the connection before pairing"))));
    }
    if (!r->done()) {
        // no object to guard: only the client, the race and the timer, which the task holds, are read after it
        co_await qCoro(r, &detail::SignalRace::finished);
    }
    timer.reset();
    const bool ready = r->fired();
    race.reset();
    if (!ready) {
        startDetached(closeQuietly(client), "written-test pairing clean-up");
        co_return Outcome::error(*failure);
    }
    co_return Outcome::ok(client);
}

WrittenTestPcConnector makeWrittenTestPcConnector(Clock &clock)
{
    return [&clock](PcRelayPairingInfo pairing) { return connectWrittenTestPc(clock, std::move(pairing)); };
}

} // namespace vq
