// Renders the overlay card to a PNG, the test acting as its native side:
//   overlay_preview --state waiting|live --size WxH --language zh|en --out FILE
// The overlay shows English (United States) whatever the language; both are rendered to see that.
#include "channel_test_support.h"

#include "pc_relay/overlay/overlay_app.h"
#include "qml_modules.h"

#include <channels/method_channel.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QQuickView>
#include <QTimer>

using namespace vq;
using namespace vq::channels;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("state"), QStringLiteral("waiting or live"), QStringLiteral("state"), QStringLiteral("live")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("size"), QStringLiteral("1280x720")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("zh or en"), QStringLiteral("language"), QStringLiteral("zh")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG file"), QStringLiteral("out")});
    parser.process(application);
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    QLocale::setDefault(QLocale(parser.value(QStringLiteral("language")) == QLatin1String("en") ? QLocale::English : QLocale::Chinese));

    registerQmlModules();
    test::LoopMessenger messenger;
    MethodChannel native(messenger.host(), "com.tesvard.vasterquill/desktop_overlay_content");
    native.setMethodCallHandler([](const MethodCall &, MethodResult result) { result.success(); });
    QQuickView view;
    view.resize(size.value(0).toInt(), size.value(1).toInt());
    if (!runOverlayApp(view, messenger.app())) {
        return 1;
    }
    view.show();
    if (parser.value(QStringLiteral("state")) == QLatin1String("live")) {
        native.invokeMethod(
            "setContent",
            EncodableValue(EncodableMap{
                {"index", EncodableValue(std::int64_t(2))},
                {"total", EncodableValue(std::int64_t(6))},
                {"question", EncodableValue(std::string("请介绍一个你主导过的项目，\n  以及你在其中遇到的最大挑战"))},
                {"answer", EncodableValue(std::string("**项目背景**：我负责把订单系统从单体拆成服务。\n\n"
                                                      "- 先梳理依赖，按领域切分\n- 灰度迁移，双写校验\n- 上线后延迟下降 40%\n\n"
                                                      "**最大挑战**是数据一致性：我们用发件箱模式保证消息和数据库写入同时成功。"))},
                {"isLive", EncodableValue(true)}}),
            [](const MethodReply &) {});
    }
    const QString out = parser.value(QStringLiteral("out"));
    QTimer::singleShot(500, &application, [&view, out] {
        view.grabWindow().save(out);
        QCoreApplication::exit(0);
    });
    return application.exec();
}
