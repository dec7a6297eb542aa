// The phone-app download popover: where it goes around its link, and its QR codes (level H with
// room for the logo, edge to edge, read back with zxing-cpp).

#include "qml/qr/logo_qr_item.h"
#include "home/view_models/relay_app_download.h"
#include "suite_main.h"

#include <QPainter>
#include <QTest>

// zxing-cpp 1.4: text() and ecLevel() as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

using namespace vq;

namespace {

struct Decoded {
    QString text;
    QString level;
};

// Reads a code drawn without a quiet zone: four modules of white are added around it first, as
// the white box around the code gives it on screen.
Decoded decode(const QImage &code, int modules)
{
    const int quiet = 4 * code.width() / modules + 1;
    QImage framed(code.width() + 2 * quiet, code.height() + 2 * quiet, QImage::Format_Grayscale8);
    framed.fill(255);
    {
        QPainter painter(&framed);
        painter.drawImage(quiet, quiet, code);
    }
    const ZXing::ImageView view(framed.constBits(), framed.width(), framed.height(), ZXing::ImageFormat::Lum,
                                int(framed.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return {};
    }
    return {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel())};
}

// The logo's white square over the code's centre: 22 % of the side.
void coverWithLogo(QImage &code)
{
    const double square = code.width() * 0.22;
    QPainter painter(&code);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF((code.width() - square) / 2, (code.height() - square) / 2, square, square), square * 0.24,
                            square * 0.24);
}

} // namespace

class TestRelayAppDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void addresses();
    void qrVersionForLevelH_data();
    void qrVersionForLevelH();
    void qrReadsBackUnderTheLogo_data();
    void qrReadsBackUnderTheLogo();
    void qrItemEncodesOncePerText();
};

void TestRelayAppDownload::placement_data()
{
    QTest::addColumn<QSizeF>("overlay");
    QTest::addColumn<QSizeF>("popover");
    QTest::addColumn<bool>("anchored");
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QRectF>("expected");

    const QSizeF desktop(1280, 720);
    const QSizeF popover(400, 300);
    // Anchors are x, y, width, height; their horizontal centre is x + width / 2.
    QTest::newRow("no anchor: centred") << desktop << popover << false << QRectF() << QRectF(440, 210, 400, 300);
    QTest::newRow("no anchor, narrow window: centred and narrowed") << QSizeF(390, 844) << popover << false << QRectF()
                                                                     << QRectF(12, 272, 366, 300);
    QTest::newRow("room above: 8 above, centred on the link") << desktop << popover << true << QRectF(600, 500, 200, 24)
                                                              << QRectF(500, 192, 400, 300);
    QTest::newRow("exactly 12 left above: above") << desktop << popover << true << QRectF(600, 320, 200, 24)
                                                  << QRectF(500, 12, 400, 300);
    QTest::newRow("near the top: 8 below") << desktop << popover << true << QRectF(600, 319, 200, 24)
                                           << QRectF(500, 351, 400, 300);
    QTest::newRow("exactly 12 left below: below") << desktop << popover << true << QRectF(600, 300, 200, 100)
                                                  << QRectF(500, 408, 400, 300);
    QTest::newRow("no room either side, more above: above, clamped to 12") << QSizeF(1280, 500) << popover << true
                                                                           << QRectF(600, 300, 200, 24) << QRectF(500, 12, 400, 300);
    QTest::newRow("no room either side, equal room: above") << QSizeF(1280, 424) << popover << true << QRectF(600, 200, 200, 24)
                                                            << QRectF(500, 12, 400, 300);
    QTest::newRow("no room either side, more below: below, clamped 12 from the bottom")
        << QSizeF(1280, 480) << popover << true << QRectF(600, 170, 200, 24) << QRectF(500, 168, 400, 300);
    QTest::newRow("link at the right edge: 12 from the right") << desktop << popover << true << QRectF(1240, 500, 40, 24)
                                                               << QRectF(868, 192, 400, 300);
    QTest::newRow("link at the left edge: 12 from the left") << desktop << popover << true << QRectF(0, 500, 40, 24)
                                                             << QRectF(12, 192, 400, 300);
    QTest::newRow("window narrower than 424: width less 24") << QSizeF(390, 844) << popover << true << QRectF(100, 600, 200, 24)
                                                             << QRectF(12, 292, 366, 300);
    QTest::newRow("window of exactly 424: full width") << QSizeF(424, 844) << popover << true << QRectF(100, 600, 200, 24)
                                                       << QRectF(12, 292, 400, 300);
    QTest::newRow("window too short: height less 24, y 12") << QSizeF(1280, 200) << popover << true << QRectF(600, 100, 200, 24)
                                                            << QRectF(500, 12, 400, 176);
    QTest::newRow("window smaller than its margins: nothing left") << QSizeF(20, 20) << popover << true << QRectF(5, 5, 5, 5)
                                                                   << QRectF(12, 12, 0, 0);
}

void TestRelayAppDownload::placement()
{
    QFETCH(QSizeF, overlay);
    QFETCH(QSizeF, popover);
    QFETCH(bool, anchored);
    QFETCH(QRectF, anchor);
    QFETCH(QRectF, expected);

    QCOMPARE(placeAnchoredPopover(overlay, popover, anchored ? std::optional<QRectF>(anchor) : std::nullopt), expected);
    // QML's entry point: a rect, or undefined for no anchor.
    RelayAppDownload forQml;
    QCOMPARE(forQml.place(overlay, popover, anchored ? QVariant(anchor) : QVariant()), expected);
}

void TestRelayAppDownload::addresses()
{
    // The Android installer lies on the web host (one slash between them); the store page is an
    // https address.
    QCOMPARE(relayAndroidDownloadAddress(), QStringLiteral(VQ_TEST_WEB_HOST "/api/app/update/download/android"));
    QVERIFY(relayAppStoreAddress().startsWith(QLatin1String("https://")));
}

void TestRelayAppDownload::qrVersionForLevelH_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");

    // Byte-mode capacity at level H: version 5 holds 44 bytes, 7 holds 64, 8 holds 84 (at level M
    // these texts would fit versions 3, 5 and 5).
    QTest::newRow("store page, 42 bytes") << QStringLiteral("https://apps.apple.com/cn/app/id6739512840") << 5;
    QTest::newRow("installer, 63 bytes") << QStringLiteral("https://www.vasterquill.example/api/app/update/download/android") << 7;
    QTest::newRow("64 bytes: still version 7") << QStringLiteral("https://www.vasterquill.example/api/app/update/download/android2") << 7;
    QTest::newRow("65 bytes: version 8") << QStringLiteral("https://www.vasterquill.example/api/app/update/download/android22") << 8;
}

void TestRelayAppDownload::qrVersionForLevelH()
{
    QFETCH(QString, text);
    QFETCH(int, version);

    const QrMatrix matrix = QrMatrix::encode(text, QrErrorCorrection::H);
    QCOMPARE(matrix.version, version);
    QCOMPARE(matrix.size, 17 + 4 * version);
}

void TestRelayAppDownload::qrReadsBackUnderTheLogo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");

    const QString store = QStringLiteral("https://apps.apple.com/cn/app/id6739512840");
    const QString installer = QStringLiteral("https://www.vasterquill.example/api/app/update/download/android");
    QTest::newRow("store page at 1x") << store << 116;
    QTest::newRow("store page at 2x") << store << 232;
    QTest::newRow("installer at 1x") << installer << 116;
    QTest::newRow("installer at 1.5x") << installer << 174;
    QTest::newRow("installer at 2x") << installer << 232;
    QTest::newRow("installer at 3x") << installer << 348;
}

void TestRelayAppDownload::qrReadsBackUnderTheLogo()
{
    QFETCH(QString, text);
    QFETCH(int, pixels);

    const QrMatrix matrix = QrMatrix::encode(text, QrErrorCorrection::H);
    QImage code = renderLogoQr(matrix, pixels);
    QCOMPARE(code.size(), QSize(pixels, pixels));

    // Edge to edge: three finder patterns reach the image's corners; no pixel is grey.
    QCOMPARE(code.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(code.pixelColor(pixels - 1, 0), QColor(Qt::black));
    QCOMPARE(code.pixelColor(0, pixels - 1), QColor(Qt::black));
    for (int y = 0; y < code.height(); ++y) {
        const uchar *line = code.constScanLine(y);
        for (int x = 0; x < code.width(); ++x) {
            QVERIFY2(line[x] == 0 || line[x] == 255, qPrintable(QStringLiteral("grey pixel at %1,%2").arg(x).arg(y)));
        }
    }

    const Decoded plain = decode(code, matrix.size);
    QCOMPARE(plain.text, text);
    QCOMPARE(plain.level, QStringLiteral("H"));
    // The logo hides the centre; level H still reads.
    coverWithLogo(code);
    QCOMPARE(decode(code, matrix.size).text, text);
}

void TestRelayAppDownload::qrItemEncodesOncePerText()
{
    LogoQrItem item;
    const QString text = QStringLiteral("https://www.vasterquill.example/api/app/update/download/android");
    item.setText(text);
    QCOMPARE(item.moduleCount(), 45);
    // The drawn image is kept between paints of one size and drawn again for another size or text.
    const qint64 first = item.image(116).cacheKey();
    QCOMPARE(item.image(116).cacheKey(), first);
    QVERIFY(item.image(232).cacheKey() != first);
    item.setText(QString());
    QCOMPARE(item.moduleCount(), 0);
    QVERIFY(item.image(116).isNull());
}

VQ_TEST_GUILESS_MAIN(TestRelayAppDownload)
#include "tst_relay_app_download.moc"
