// The payment QR code: read back with zxing-cpp at the sizes it is drawn at, and sharp (every
// pixel black or white, every module a whole number of pixels).

#include "purchase/view_models/qr_code_item.h"
#include "suite_main.h"

#include <QTest>

// zxing-cpp 1.4: text() as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

using namespace vq;

namespace {

QString decode(const QImage &rgb)
{
    const QImage image = rgb.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum, int(image.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace

class TestQrCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackSharp_data();
    void readsBackSharp();
    void nothingToDraw();
};

void TestQrCode::readsBackSharp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");

    const QString wechat = QStringLiteral("https://pay.fake.test/wechat/order-1");
    const QString alipay = QStringLiteral("https://openapi.alipay.example/gateway.do?charset=utf-8&method=alipay.trade.page.pay"
                                          "&sign=a%2Bb%3D%3D&timestamp=2026-01-01+09%3A00%3A00&biz_content=%7B%22out_trade_no%22%3A%22o-1%22%7D");
    QTest::newRow("156 at 1x") << wechat << 156;
    QTest::newRow("156 at 2x") << wechat << 312;
    QTest::newRow("156 at 3x") << wechat << 468;
    QTest::newRow("odd size") << wechat << 201;
    QTest::newRow("long address at 1x") << alipay << 156;
    QTest::newRow("long address at 2x") << alipay << 312;
    QTest::newRow("non-ascii") << QStringLiteral("https://pay.fake.test/订单/1") << 156;
}

void TestQrCode::readsBackSharp()
{
    QFETCH(QString, text);
    QFETCH(int, pixels);

    const QImage image = renderQrCode(text, pixels);
    QCOMPARE(image.size(), QSize(pixels, pixels));
    QCOMPARE(decode(image), text);

    // Whole pixels per module: no grey edge anywhere.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            QVERIFY2(line[x] == 0 || line[x] == 255, qPrintable(QStringLiteral("grey pixel at %1,%2").arg(x).arg(y)));
        }
    }
    // The code is centred with the same margin on every side.
    const QrMatrix matrix = QrMatrix::encode(text);
    const int scale = pixels / (matrix.size + 8);
    const int margin = (pixels - matrix.size * scale) / 2;
    QCOMPARE(grey.pixelColor(margin, margin), QColor(Qt::black));
    QCOMPARE(grey.pixelColor(margin - 1, margin - 1), QColor(Qt::white));
    QCOMPARE(grey.pixelColor(margin + matrix.size * scale - 1, margin), QColor(Qt::black));
}

void TestQrCode::nothingToDraw()
{
    QVERIFY(renderQrCode(QString(), 156).isNull());
    QVERIFY(renderQrCode(QStringLiteral("x"), 0).isNull());
}

VQ_TEST_GUILESS_MAIN(TestQrCode)
#include "tst_qr_code.moc"
