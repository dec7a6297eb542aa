// Renders the phone's connect pages to a PNG:
//   pc_connect_preview --page entry|entry-both|entry-error|failure|download|scanner-<phase>
//                      --size WxH --language zh|en --out FILE
// Scanner phases: checking, denied, blocked, unavailable, starting, active, rejected, completing.
#include "pc_connect_screen_rig.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>

using namespace vq;
using namespace vq::test;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("page"), QStringLiteral("page"), QStringLiteral("page"), QStringLiteral("entry")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("size"), QStringLiteral("390x844")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("zh or en"), QStringLiteral("language"), QStringLiteral("zh")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG file"), QStringLiteral("out")});
    parser.process(application);
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    PcConnectScreenRig rig(QSize(size.value(0).toInt(), size.value(1).toInt()), parser.value(QStringLiteral("language")));
    const QString page = parser.value(QStringLiteral("page"));
    const qreal inset = size.value(0).toInt() < 600 ? 47 : 0;

    if (page == QLatin1String("entry")) {
        rig.addressEntry(PcScanAccept::interviewOnly, QStringLiteral("192.168.1.23:1212"));
    } else if (page == QLatin1String("entry-both")) {
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewAndWrittenTest);
        state->setText(QStringLiteral("ws://192.168.1.23:1212/?v=2&purpose=written_test&token=abc"));
    } else if (page == QLatin1String("entry-error")) {
        PcAddressEntryState *state = rig.addressEntry(PcScanAccept::interviewOnly);
        state->setText(QStringLiteral("192.168.1.23"));
        state->submit();
    } else if (page == QLatin1String("failure")) {
        rig.failure(QStringLiteral("192.168.1.23:1212"));
    } else if (page == QLatin1String("download")) {
        rig.download(QStringLiteral("139****5678"));
    } else if (page.startsWith(QLatin1String("scanner-"))) {
        const QString phase = page.mid(8);
        rig.gateway.hold = phase == QLatin1String("checking");
        rig.gateway.fails = phase == QLatin1String("unavailable");
        if (phase == QLatin1String("denied")) {
            rig.gateway.status_ = WrittenTestCameraPermission::denied;
        } else if (phase == QLatin1String("blocked")) {
            rig.gateway.status_ = WrittenTestCameraPermission::permanentlyDenied;
        }
        rig.holdCamera = phase == QLatin1String("starting");
        rig.scanner(phase == QLatin1String("rejected") ? PcScanAccept::interviewOnly
                                                                                     : PcScanAccept::interviewAndWrittenTest,
                                                   inset);
        QTimer::singleShot(200, &application, [&rig, phase] {
            if (!rig.camera) {
                return;
            }
            if (phase == QLatin1String("rejected")) {
                rig.camera->feedFrame(rigFrameShowing(kRigPairing));
            } else if (phase == QLatin1String("completing")) {
                rig.camera->holdStarts(false);
                rig.camera->feedFrame(rigFrameShowing(QStringLiteral("192.168.1.23:1212")));
            }
        });
        // Hold the completing page: its pop would otherwise close nothing, but the notice stays.
    }
    const QString out = parser.value(QStringLiteral("out"));
    QTimer::singleShot(700, &application, [&rig, out] {
        rig.view.grabWindow().save(out);
        QCoreApplication::exit(0);
    });
    return application.exec();
}
