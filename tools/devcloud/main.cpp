// The fake cloud as a server on 127.0.0.1, for trying the app by hand (see README.md).

#include "fake_cloud.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_knowledge_base.h"
#include "fake_cloud_mock_prep.h"
#include "fake_cloud_mock_session.h"
#include "fake_cloud_user.h"
#include "fake_cloud_scripted_interviewer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace vq::test;

namespace {

// A drawn portrait: a head and shoulders on a warm background, as a PNG.
QByteArray demoAvatarPng()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF3, 0xE3, 0xD3));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6B, 0x4F, 0x3A));
    painter.drawEllipse(QPointF(128, 250), 96, 84);
    painter.setBrush(QColor(0xE8, 0xB8, 0x94));
    painter.drawEllipse(QPointF(128, 108), 52, 58);
    painter.setBrush(QColor(0x2E, 0x24, 0x1E));
    painter.drawChord(QRectF(74, 46, 108, 80), 0, 180 * 16);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The demo resumes' portraits: the Chinese one has a picture devcloud serves, the English one an
// address that answers 404, so both the picture and the initial in its place can be seen by hand.
void serveDemoAvatars(FakeCloud &cloud)
{
    const QString picture = QStringLiteral("/devcloud/avatars/demo.png");
    const QString missing = QStringLiteral("/devcloud/avatars/missing.png");
    for (const QString &path : {picture, missing}) {
        Route route;
        route.path = path;
        route.auth = Auth::None;
        route.apiHeaders = false;
        route.anyHeaders = true;
        const bool found = path == picture;
        cloud.route(route, [found, png = found ? demoAvatarPng() : QByteArray()](Exchange &exchange) {
            if (found) {
                exchange.respond(200, png, "image/png");
            } else {
                exchange.respond(404, "not found", "text/plain; charset=utf-8");
            }
        });
    }
    auto &interview = cloud.area<FakeInterviewCloud>();
    for (const auto &stored : interview.resumes()) {
        const QString name = stored.resume.value(QStringLiteral("personal_info")).toObject().value(QStringLiteral("name")).toString();
        if (name == QStringLiteral("演示用户")) {
            interview.setResumeAvatar(stored.id, cloud.origin() + picture);
        } else if (name == QStringLiteral("Alex Demo")) {
            interview.setResumeAvatar(stored.id, cloud.origin() + missing);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devcloud"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The fake cloud API on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."), QStringLiteral("port"), QStringLiteral("8787"));
    parser.addOption(portOption);
    const QCommandLineOption pointsOption(QStringLiteral("points"),
        QStringLiteral("The demo account's balance at start (a small one reaches the low-balance card and the exhausted dialog in "
                       "minutes)."),
        QStringLiteral("points"), QStringLiteral("1200"));
    parser.addOption(pointsOption);
    const QCommandLineOption rateOption(QStringLiteral("points-per-minute"),
        QStringLiteral("Points a live interview takes per minute (0: none)."), QStringLiteral("rate"), QStringLiteral("10"));
    parser.addOption(rateOption);
    const QCommandLineOption nearlyFullOption(QStringLiteral("knowledge-base-nearly-full"),
        QStringLiteral("Start with room for one more knowledge-base entry (its full notice and the capacity purchase by hand)."));
    parser.addOption(nearlyFullOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "devcloud: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    FakeCloud cloud { quint16(port) };
    // The app of this build sends its own version and build number (and the Windows platform,
    // which it reports on every system).
    ClientExpectations expectations;
    expectations.appVersion = QStringLiteral(VQ_DEVCLOUD_APP_VERSION);
    expectations.buildNumber = QStringLiteral(VQ_DEVCLOUD_BUILD_NUMBER);
    cloud.setExpectations(expectations);
    if (!cloud.isListening()) {
        std::fprintf(stderr, "devcloud: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    QTextStream out(stdout);
    // A request the fake does not expect is answered 400 and reported here instead of failing a test.
    cloud.setViolationHandler([&out](const QString &text) { out << "  violation: " << text << Qt::endl; });
    QObject::connect(
        &cloud, &FakeCloud::requestReceived, &cloud, [&out](const RecordedRequest &request) { out << request.describe() << Qt::endl; });

    Route health;
    health.path = QStringLiteral("/devcloud/health");
    health.auth = Auth::None;
    health.apiHeaders = false;
    health.optionalHeaders = { "Accept" };
    cloud.route(health, [](Exchange &exchange) { exchange.respondOk(QJsonObject { { QStringLiteral("status"), QStringLiteral("ok") } }); });
    // The captcha service's browser client, for a build whose captcha page loads it (README.md).
    FakeUserCloud::serveCaptchaClient(cloud);
    cloud.seedDemo();

    serveDemoAvatars(cloud);

    auto &users = cloud.area<FakeUserCloud>();
    // Four resumes on the demo account, so that the materials page links to all of them.
    if (const auto demo = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))) {
        auto &interview = cloud.area<FakeInterviewCloud>();
        interview.addResume(QStringLiteral("数据分析师简历"), {}, FakeInterviewCloud::demoResumeZh(), demo->userId);
        interview.addResume(QStringLiteral("校招通用简历"), {}, FakeInterviewCloud::demoResumeZh(), demo->userId);
    }
    const qint64 demoPoints = parser.value(pointsOption).toLongLong();
    const int pointsPerMinute = std::max(0, parser.value(rateOption).toInt());
    if (const auto demo = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))) {
        users.addPoints(demo->userId, demoPoints - demo->point);
    }
    if (parser.isSet(nearlyFullOption)) {
        if (const auto demo = users.accountOfPhone(QLatin1String(FakeUserCloud::demoPhone))) {
            auto &knowledge = cloud.area<FakeKnowledgeBaseCloud>();
            knowledge.setCapacity(knowledge.pairs(demo->userId).size() + 1, demo->userId);
        }
    }
    // Every live-interview socket gets a scripted interviewer that charges the account it belongs
    // to (for an unknown token, the account signed in last).
    playInterviewsScripted(cloud, pointsPerMinute);
    // A mock-interview session runs while its socket is open; once the socket ended, the plan list
    // reports it running for two more reads (the server still saving it), then completed.
    auto &prep = cloud.area<FakeMockPrepCloud>();
    cloud.area<FakeMockSessionCloud>().setOnOpen([&prep](FakeMockSessionPeer &peer) {
        const qint64 id = peer.request().queryValue(QStringLiteral("session_id")).toLongLong();
        if (!prep.hasSession(id)) {
            return;
        }
        prep.session(id).status = QStringLiteral("running");
        QObject::connect(&peer, &FakeMockSessionPeer::disconnected, &peer, [&prep, id] {
            prep.session(id).listCourse = {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("completed")};
        });
    });

    // The first line names the origin; scripts read it to find the port.
    out << "devcloud listening on " << cloud.origin() << Qt::endl;
    return QCoreApplication::exec();
}
