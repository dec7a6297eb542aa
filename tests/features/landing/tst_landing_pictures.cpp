// The landing's pictures as the "asset" image provider reads them: the pixels Qt's own reading of
// the file gives at the size an Image's sourceSize asks for, loading no image-format plugin but the
// one of a JPEG or an SVG.
#include "qml/theme/asset_image_provider.h"
#include "image_format_plugins.h"
#include "suite_main.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

using namespace vq;

using vq::test::imageFormatPlugins;

namespace {

const QString logoJpeg = QStringLiteral("Velmotin/Core/qml/assets/vasterquill_app_logo.jpg");
const QString avatarSvg = QStringLiteral("Velmotin/Landing/qml/assets/avatars/pm.svg");
const QString zoomPng = QStringLiteral("Velmotin/Landing/qml/assets/platforms/zoom.png");

} // namespace

class TestLandingPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First of the suite: Qt's own reading of a file in a later test loads every plugin, for good.
    void readsEachPictureWithItsOwnPluginAlone()
    {
        QCOMPARE(imageFormatPlugins(), QStringList());
        AssetImageProvider provider;
        for (const char *name : {"dingtalk", "tencent-meeting", "feishu", "zoom", "teams", "google-meet"}) {
            QSize size;
            const QImage logo = provider.requestImage(QStringLiteral("Velmotin/Landing/qml/assets/platforms/%1.png").arg(QLatin1String(name)),
                                                      &size, QSize(72, 72));
            QCOMPARE(logo.size(), QSize(72, 72));
            QCOMPARE(size, QSize(128, 128));
        }
        QCOMPARE(imageFormatPlugins(), QStringList());
        QCOMPARE(provider.requestImage(logoJpeg, nullptr, QSize(80, 80)).size(), QSize(80, 80));
        QCOMPARE(imageFormatPlugins(), QStringList{QStringLiteral("libqjpeg.so")});
        QCOMPARE(provider.requestImage(avatarSvg, nullptr, QSize(80, 80)).size(), QSize(80, 80));
        QCOMPARE(imageFormatPlugins(), (QStringList{QStringLiteral("libqjpeg.so"), QStringLiteral("libqsvg.so")}));
    }

    // A sourceSize scales a larger PNG or JPEG down into it, keeping its shape, and never enlarges
    // one; an SVG is drawn at the size asked for. The pixels are those of Qt's reading of the file.
    void readsAsQtReadsTheFile_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("png, no size asked") << zoomPng << QSize() << QSize(128, 128) << QSize(128, 128);
        QTest::newRow("png, the landing's tile") << zoomPng << QSize(72, 72) << QSize(128, 128) << QSize(72, 72);
        QTest::newRow("png, width only") << zoomPng << QSize(64, 0) << QSize(128, 128) << QSize(64, 64);
        QTest::newRow("png, height only") << zoomPng << QSize(0, 48) << QSize(128, 128) << QSize(48, 48);
        QTest::newRow("png, wide box") << zoomPng << QSize(100, 40) << QSize(128, 128) << QSize(40, 40);
        QTest::newRow("png, larger box") << zoomPng << QSize(256, 256) << QSize(128, 128) << QSize(128, 128);
        QTest::newRow("jpeg, the landing's logo") << logoJpeg << QSize(80, 80) << QSize(256, 256) << QSize(80, 80);
        QTest::newRow("jpeg, no size asked") << logoJpeg << QSize() << QSize(256, 256) << QSize(256, 256);
        QTest::newRow("jpeg, larger box") << logoJpeg << QSize(300, 300) << QSize(256, 256) << QSize(256, 256);
        QTest::newRow("svg, the landing's avatar") << avatarSvg << QSize(80, 80) << QSize(80, 80) << QSize(80, 80);
        QTest::newRow("svg, no size asked") << avatarSvg << QSize() << QSize(80, 80) << QSize(80, 80);
        QTest::newRow("svg, larger box") << avatarSvg << QSize(160, 160) << QSize(80, 80) << QSize(160, 160);
        QTest::newRow("svg, width only") << avatarSvg << QSize(40, 0) << QSize(80, 80) << QSize(40, 40);
        QTest::newRow("svg, height only") << avatarSvg << QSize(0, 40) << QSize(80, 80) << QSize(40, 40);
        QTest::newRow("svg, larger width only") << avatarSvg << QSize(160, 0) << QSize(80, 80) << QSize(160, 160);
        QTest::newRow("svg, wide box") << avatarSvg << QSize(100, 40) << QSize(80, 80) << QSize(100, 40);
    }
    void readsAsQtReadsTheFile()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, original);
        QFETCH(QSize, expected);
        QSize size;
        const QImage image = AssetImageProvider().requestImage(id, &size, requested);
        QCOMPARE(image.size(), expected);
        QCOMPARE(size, original);

        QImageReader qtReader(u':' + id);
        if (expected != original) {
            qtReader.setScaledSize(expected);
        }
        const QImage qtImage = qtReader.read();
        QVERIFY(!qtImage.isNull());
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), qtImage.convertToFormat(QImage::Format_ARGB32));
    }

    void givesNoImageForAnythingButAPicture_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("missing PNG") << QStringLiteral("Velmotin/Landing/qml/assets/platforms/missing.png");
        QTest::newRow("folder") << QStringLiteral("Velmotin/Landing/qml/assets/platforms");
        QTest::newRow("QML file") << QStringLiteral("Velmotin/Landing/qml/widgets/PlatformLogo.qml");
        QTest::newRow("file system path") << QStringLiteral("/etc/hostname.png");
    }
    void givesNoImageForAnythingButAPicture()
    {
        QFETCH(QString, id);
        QVERIFY(AssetImageProvider().requestImage(id, nullptr, QSize(72, 72)).isNull());
    }
};

VQ_TEST_MAIN(TestLandingPictures)
#include "tst_landing_pictures.moc"
