// relay-phone PAIRING: connects to the PC relay as a phone does.
//   An interview relay ("192.168.1.5:1212"): prints the level of each source about every second.
//   A written-test relay (the ws://…?v=2&purpose=written_test&token=… text): pairs with the token,
//   then takes a screenshot of the PC at every Enter and saves it as relay-screenshot-N.png.
#include "interview/relay/pc_relay_client.h"
#include "interview/relay/pc_relay_connect.h"
#include "interview/relay/pc_relay_pairing_info.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <cstdio>

using namespace vq;

namespace {

QTextStream out(stdout);

// Root mean square of 16-bit little-endian samples, as dBFS.
double levelDbfs(const QByteArray &pcm)
{
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0) {
        return -120;
    }
    double sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / double(samples));
    return rms > 0 ? 20 * std::log10(rms) : -120;
}

struct SourceLevels {
    QByteArray pending;
    qint64 packets = 0;
};

QCoro::Task<void> run(PcRelayPairingInfo pairing)
{
    SystemClock clock;
    out << "Connecting to " << pairing.toString() << Qt::endl;
    const Result<WebSocketChannel> connected = // no object to guard: only its own locals and the application follow
        co_await connectToPcRelay(clock, pairing.host, pairing.port, nullptr, std::chrono::seconds(10));
    if (connected.isError()) {
        out << "Could not connect: " << connected.errorText() << Qt::endl;
        QCoreApplication::exit(1);
        co_return;
    }
    auto *client = new PcRelayClient(connected.value(), pairing, qApp);
    QObject::connect(client, &PcRelayClient::ended, qApp, [] {
        out << "The PC closed the connection." << Qt::endl;
        QCoreApplication::exit(0);
    });
    QObject::connect(client, &PcRelayClient::eventFailed, qApp,
                     [](const QString &error) { out << "Undecodable frame: " << error << Qt::endl; });

    if (pairing.protocolVersion == 1) {
        auto levels = std::make_shared<std::array<SourceLevels, 2>>();
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        QObject::connect(client, &PcRelayClient::eventReceived, qApp, [levels, timer](const PcRelayEvent &event) {
            const auto *audio = std::get_if<PcRelayAudioEvent>(&event);
            if (!audio) {
                return;
            }
            SourceLevels &source = (*levels)[audio->type == PcRelayAudioType::microphone ? 1 : 0];
            source.pending += audio->bytes;
            ++source.packets;
            if (timer->elapsed() >= 1000) {
                timer->restart();
                out << QStringLiteral("system %1 dBFS (%2 packets)   microphone %3 dBFS (%4 packets)")
                           .arg(levelDbfs((*levels)[0].pending), 6, 'f', 1)
                           .arg((*levels)[0].packets)
                           .arg(levelDbfs((*levels)[1].pending), 6, 'f', 1)
                           .arg((*levels)[1].packets)
                    << Qt::endl;
                *levels = {};
            }
        });
        out << "Connected: relayed sound levels follow (Ctrl+C ends)." << Qt::endl;
        co_return;
    }

    auto shots = std::make_shared<int>(0);
    QObject::connect(client, &PcRelayClient::eventReceived, qApp, [client, shots](const PcRelayEvent &event) {
        if (std::get_if<PcRelayReadyEvent>(&event)) {
            out << "Paired. Press Enter for a screenshot of the PC." << Qt::endl;
            auto *input = new QSocketNotifier(fileno(stdin), QSocketNotifier::Read, qApp);
            QObject::connect(input, &QSocketNotifier::activated, qApp, [client, shots, input] {
                char line[256];
                if (!std::fgets(line, sizeof line, stdin)) {
                    input->setEnabled(false);
                    QCoreApplication::exit(0);
                    return;
                }
                const QString requestId = QStringLiteral("shot-%1").arg(*shots + 1);
                client->sendText(QByteArrayLiteral(R"({"action":"screenshot","request_id":")") + requestId.toLatin1() + "\"}");
                out << "Asked for " << requestId << Qt::endl;
            });
        } else if (const auto *image = std::get_if<PcRelayScreenshotEvent>(&event)) {
            const QString name = QStringLiteral("relay-screenshot-%1.png").arg(++*shots);
            QFile file(name);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray::fromBase64(image->base64.toLatin1()));
                out << "Saved " << name << Qt::endl;
            } else {
                out << "Could not write " << name << Qt::endl;
            }
        } else if (const auto *error = std::get_if<PcRelayErrorEvent>(&event)) {
            out << "PC: " << error->code << " — " << error->message << Qt::endl;
        }
    });
    const QString hello = QStringLiteral(R"({"action":"hello","protocol_version":2,"purpose":"written_test","token":")")
        + pairing.token.value_or(QString()) + QStringLiteral("\"}");
    client->sendText(hello.toUtf8());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        out << "usage: relay-phone PAIRING  (the address or the pairing link the PC shows)" << Qt::endl;
        return 2;
    }
    PcRelayPairingInfo pairing;
    try {
        const QString text = arguments.at(1);
        pairing = text.contains(QStringLiteral("://")) ? PcRelayPairingInfo::parseSecureWrittenTest(text)
                                                       : PcRelayPairingInfo::parse(text);
    } catch (const FormatException &e) {
        out << "Not a pairing text: " << e.message() << Qt::endl;
        return 2;
    }
    startDetached(run(pairing), "relay phone");
    return application.exec();
}
