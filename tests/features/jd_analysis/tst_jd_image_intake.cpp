// Screenshot intake: PNG and JPEG pass byte for byte under a canonical name, other formats come
// back as upright PNG, undecodable bytes are refused; the picker over an injected file dialog and
// the clipboard reader over injected clipboard contents. Images are written with QImageWriter.

#include "await_task.h"
#include "suite_main.h"

#include "jd_analysis/services/jd_image_intake.h"

#include "qml/dialogs/file_open_dialog.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <vector>

using namespace vq;
using namespace vq::test;

namespace {

// 4×2: the left half red, the right half blue, so a rotation shows.
QImage sample()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    return image;
}

QByteArray encoded(const QByteArray &format, QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    if (!writer.write(sample())) {
        qWarning() << "cannot write" << format << writer.errorString();
        return {};
    }
    return bytes;
}

QImage decoded(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// The smallest GIF (1×1); Qt reads GIF but does not write it.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

class AnsweringDialog final : public FileOpenDialog
{
public:
    QList<QUrl> answer;
    // The dialog cannot be shown.
    bool unavailable = false;
    QList<FileOpenRequest> requests;
    QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) override
    {
        requests.append(request);
        if (unavailable) {
            co_return Result<QList<QUrl>>::error(FileDialogUnavailableException());
        }
        co_return Result<QList<QUrl>>::ok(answer);
    }
};

} // namespace

class TestJdImageIntake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pngAndJpegPassUnchanged_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("report.PNG") << QByteArray("png") << "report.PNG" << "report.png" << "image/png";
        QTest::newRow("photo.jpeg") << QByteArray("jpeg") << "photo.jpeg" << "photo.jpg" << "image/jpeg";
        QTest::newRow("PNG named .jpg") << QByteArray("png") << "shot.jpg" << "shot.png" << "image/png";
        QTest::newRow("JD 截图.jpeg") << QByteArray("jpeg") << "JD 截图.jpeg" << "JD 截图.jpg" << "image/jpeg";
    }
    void pngAndJpegPassUnchanged()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, name);
        QFETCH(QString, expectedName);
        QFETCH(QString, contentType);
        const QByteArray bytes = encoded(format);
        QVERIFY(!bytes.isEmpty());
        const auto picked = awaitTask(normalizeJdImage(bytes, name));
        QVERIFY(picked);
        QCOMPARE(picked->name, expectedName);
        QCOMPARE(picked->contentType, contentType);
        QCOMPARE(picked->bytes, bytes);
    }

    // Other formats come back as PNG named ".png"; an orientation tag is applied to the pixels.
    void otherFormatsBecomePng_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QSize>("size");
        QTest::newRow("webp") << encoded("webp") << "scan.final.webp" << "scan.final.png" << QSize(4, 2);
        QTest::newRow("gif") << kGif << "anim.gif" << "anim.png" << QSize(1, 1);
        QTest::newRow("bmp, no name") << encoded("bmp") << "   " << "jd-screenshot.png" << QSize(4, 2);
        QTest::newRow("tiff turned") << encoded("tiff", QImageIOHandler::TransformationRotate90) << "page.tiff" << "page.png" << QSize(2, 4);
    }
    void otherFormatsBecomePng()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, expectedName);
        QFETCH(QSize, size);
        QVERIFY2(!bytes.isEmpty(), "the test image could not be written (image format plugins missing?)");
        const auto picked = awaitTask(normalizeJdImage(bytes, name));
        QVERIFY(picked);
        QCOMPARE(picked->name, expectedName);
        QCOMPARE(picked->contentType, QStringLiteral("image/png"));
        QVERIFY(picked->bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
        const QImage image = decoded(picked->bytes);
        QCOMPARE(image.size(), size);
        if (size == QSize(2, 4)) {
            // Turned a quarter clockwise: the red left half is now on top.
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(image.pixelColor(0, 3), QColor(Qt::blue));
        }
    }

    void unreadableBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG signature over garbage") << (QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, '\x07'));
        QTest::newRow("JPEG start over garbage") << (QByteArray("\xff\xd8\xff", 3) + QByteArray(50, 'z'));
        QTest::newRow("a text") << QByteArray("岗位职责：负责后端开发");
        QTest::newRow("nothing") << QByteArray();
    }
    void unreadableBytesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const auto picked = complete(normalizeJdImage(bytes, QStringLiteral("x.png")));
        QVERIFY(picked.done);
        QVERIFY(picked.raisedAs<JdImageReadException>());
    }

    void canonicalNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two dots") << "scan.final.webp" << "scan.final.png";
        QTest::newRow("only a leading dot") << ".hidden" << ".hidden.png";
        QTest::newRow("blanks") << "  \t " << "jd-screenshot.png";
        QTest::newRow("no extension") << " shot " << "shot.png";
    }
    void canonicalNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(canonicalJdImageName(name, QStringLiteral(".png")), expected);
    }

    // The picker asks for one png/jpg/jpeg file; cancelling gives nothing; a file comes back
    // normalised under its own name.
    void pickerOverTheFileDialog()
    {
        AnsweringDialog dialog;
        PlatformJdImagePicker picker(dialog);
        const auto cancelled = awaitTask(picker.pickFromFiles());
        QVERIFY(cancelled);
        QVERIFY(!cancelled->has_value());
        QCOMPARE(dialog.requests.first().extensions, (QStringList{"png", "jpg", "jpeg"}));
        QVERIFY(!dialog.requests.first().multiple);
        QCOMPARE(QuickFileOpenDialog::nameFilter(dialog.requests.first()), QStringLiteral("Images (*.png *.jpg *.jpeg)"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("职位.PNG")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encoded("png"));
        file.close();
        dialog.answer = {QUrl::fromLocalFile(file.fileName())};
        const auto picked = awaitTask(picker.pickFromFiles());
        QVERIFY(picked && picked->has_value());
        QCOMPARE((*picked)->name, QStringLiteral("职位.png"));
        QCOMPARE((*picked)->bytes, encoded("png"));
    }

    // A dialog that cannot be shown fails the pick (the screens tell it as a failing picker),
    // where a cancel gives nothing.
    void pickerOverADialogThatCannotOpen()
    {
        AnsweringDialog dialog;
        dialog.unavailable = true;
        PlatformJdImagePicker picker(dialog);
        QVERIFY_THROWS_EXCEPTION(FileDialogUnavailableException, (void)awaitTask(picker.pickFromFiles()));
        QCOMPARE(dialog.requests.size(), 1);
    }

    // A clipboard without an image gives nothing; with one, a screenshot named jd-screenshot.
    void clipboard()
    {
        QMimeData data;
        PlatformJdClipboardReader reader([&data] { return &data; });
        const auto nothing = awaitTask(reader.readImage());
        QVERIFY(nothing && !nothing->has_value());
        const auto noText = awaitTask(reader.readText());
        QVERIFY(noText && !noText->has_value());

        data.setText(QStringLiteral("岗位职责"));
        data.setData(QStringLiteral("image/png"), encoded("png"));
        const auto text = awaitTask(reader.readText());
        QCOMPARE(text->value(), QStringLiteral("岗位职责"));
        const auto image = awaitTask(reader.readImage());
        QVERIFY(image && image->has_value());
        QCOMPARE((*image)->name, QStringLiteral("jd-screenshot.png"));
        QCOMPARE((*image)->bytes, encoded("png"));

        // Offered as PNG bytes and decoded as well (as desktops do): the bytes, unchanged.
        QMimeData both;
        both.setData(QStringLiteral("image/png"), encoded("png"));
        QImage other(2, 2, QImage::Format_RGB32);
        other.fill(Qt::green);
        both.setImageData(other);
        PlatformJdClipboardReader bothReader([&both] { return &both; });
        const auto fromBoth = awaitTask(bothReader.readImage());
        QVERIFY(fromBoth && fromBoth->has_value());
        QCOMPARE((*fromBoth)->bytes, encoded("png"));

        QMimeData decodedOnly;
        decodedOnly.setImageData(sample());
        PlatformJdClipboardReader decodedReader([&decodedOnly] { return &decodedOnly; });
        const auto fromImage = awaitTask(decodedReader.readImage());
        QVERIFY(fromImage && fromImage->has_value());
        QCOMPARE((*fromImage)->contentType, QStringLiteral("image/png"));
        QCOMPARE(decoded((*fromImage)->bytes).size(), QSize(4, 2));
    }

    // A clipboard that offers only a decoded image: it is encoded on the worker, never during the
    // call on the UI thread. The test holds the worker pool and repaints the image's own pixels
    // once the call has returned: an encoding done during the call would still show the old colour.
    void aDecodedClipboardImageIsEncodedOnTheWorker()
    {
        constexpr int side = 64;
        std::vector<QRgb> pixels(side * side, qRgb(255, 0, 0));
        const QImage shared(reinterpret_cast<uchar *>(pixels.data()), side, side, side * int(sizeof(QRgb)), QImage::Format_RGB32);
        QMimeData data;
        data.setImageData(shared);
        PlatformJdClipboardReader reader([&data] { return &data; });

        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        QSemaphore workerHeld;
        const auto restore = qScopeGuard([&] {
            workerHeld.release();
            pool->waitForDone();
            pool->setMaxThreadCount(threads);
        });
        pool->setMaxThreadCount(1);
        pool->start([&workerHeld] { workerHeld.acquire(); });

        const auto reading = launch(reader.readImage());
        QVERIFY(!reading->done);
        std::fill(pixels.begin(), pixels.end(), qRgb(0, 0, 255));
        workerHeld.release();
        QTRY_VERIFY(reading->done);
        QVERIFY(reading->value && reading->value->has_value());
        const JdPickedImage picked = **reading->value;
        QCOMPARE(picked.name, QStringLiteral("jd-screenshot.png"));
        QCOMPARE(picked.contentType, QStringLiteral("image/png"));
        const QImage back = decoded(picked.bytes);
        QCOMPARE(back.size(), QSize(side, side));
        QCOMPARE(back.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(back.pixelColor(side - 1, side - 1), QColor(Qt::blue));
    }
};

VQ_TEST_MAIN(TestJdImageIntake)
#include "tst_jd_image_intake.moc"
