// Files dropped on the onboarding pages, over temporary files: which resume is imported and what
// the page says otherwise, and which screenshots are attached, each as soon as it is read.

#include "await_task.h"
#include "suite_main.h"

#include "onboarding/view/onboarding_drops.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

QByteArray pngBytes(QColor color = Qt::red)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Files made in a temporary folder; `size` bytes are left sparse.
struct DropFolder {
    QTemporaryDir dir;

    QString file(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            qWarning("cannot make %s", qPrintable(path));
        }
        return path;
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qWarning("cannot make %s", qPrintable(path));
        }
        return path;
    }
    QString folder(const QString &name)
    {
        QDir().mkpath(dir.filePath(name));
        return dir.filePath(name);
    }
};

struct Imports {
    QList<std::pair<QString, QString>> calls;

    OnboardingResumeImport callback()
    {
        return [this](QString path, QString name) -> QCoro::Task<void> {
            calls.append({path, name});
            return []() -> QCoro::Task<void> { co_return; }();
        };
    }
};

std::optional<QString> dropResume(const QList<OnboardingDroppedItem> &items, Imports &imports)
{
    return *awaitTask(importDroppedResume(items, imports.callback()));
}

} // namespace

class TestOnboardingDrops : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("capitals") << QStringLiteral("/home/u/CV.PDF") << QStringLiteral("CV.PDF") << QStringLiteral("pdf");
        // A folder's dot is not the file's extension.
        QTest::newRow("dotted folder") << QStringLiteral("/home/u/my.docs/scan") << QStringLiteral("scan") << QStringLiteral("scan");
        QTest::newRow("dotted folder, png") << QStringLiteral("/home/u/my.docs/scan.png") << QStringLiteral("scan.png") << QStringLiteral("png");
        QTest::newRow("two dots") << QStringLiteral("/tmp/a.b.JPEG") << QStringLiteral("a.b.JPEG") << QStringLiteral("jpeg");
    }
    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(onboardingDroppedFileName(path), name);
        QCOMPARE(onboardingDroppedExtension(path), extension);
    }

    void resumeDrops()
    {
        DropFolder drop;
        const QString tooLarge = drop.file(QStringLiteral("big.pdf"), qint64(8'388'609));
        const QString largest = drop.file(QStringLiteral("largest.docx"), qint64(8'388'608));
        const QString capitals = drop.file(QStringLiteral("CV.PDF"), qint64(2048));
        const QString word97 = drop.file(QStringLiteral("cv.doc"), qint64(2048));
        const QString bare = drop.file(QStringLiteral("resume"), qint64(2048));
        const QString empty = drop.file(QStringLiteral("empty.pdf"), qint64(0));
        const QString folder = drop.folder(QStringLiteral("folder.pdf"));

        Imports imports;
        QCOMPARE(dropResume({}, imports), std::nullopt);
        const QString type = QStringLiteral("只支持 PDF、Word 格式的简历");
        QCOMPARE(dropResume({{word97}}, imports), std::optional(type));
        QCOMPARE(dropResume({{bare}}, imports), std::optional(type));
        QCOMPARE(dropResume(onboardingDroppedItems({QUrl::fromLocalFile(folder)}), imports), std::optional(type));
        QCOMPARE(dropResume({{tooLarge}}, imports), std::optional(QStringLiteral("简历文件不能超过 8MB，请压缩后重试")));
        QCOMPARE(dropResume({{empty}}, imports), std::optional(QStringLiteral("读取文件失败，请换一份简历重试")));
        // Only the first item counts.
        QCOMPARE(dropResume({{word97}, {capitals}}, imports), std::optional(type));
        QVERIFY(imports.calls.isEmpty());

        QCOMPARE(dropResume({{largest}}, imports), std::nullopt);
        QCOMPARE(dropResume(onboardingDroppedItems({QUrl::fromLocalFile(capitals), QUrl::fromLocalFile(word97)}), imports), std::nullopt);
        QCOMPARE(imports.calls.size(), 2);
        QCOMPARE(imports.calls.at(0), std::make_pair(largest, QStringLiteral("largest.docx")));
        QCOMPARE(imports.calls.at(1), std::make_pair(capitals, QStringLiteral("CV.PDF")));
    }

    // Every picture is attached as it is read; the first error of the drop is answered and the
    // rest still go through.
    void screenshotDrops()
    {
        DropFolder drop;
        const QByteArray red = pngBytes(Qt::red);
        const QString png = drop.file(QStringLiteral("shot.png"), red);
        const QString dotted = drop.file(QStringLiteral("my.docs/scan.png"), pngBytes(Qt::blue));
        const QString gif = drop.file(QStringLiteral("anim.gif"), QByteArray("GIF89a"));
        const QString broken = drop.file(QStringLiteral("broken.jpg"), QByteArray("not a picture"));
        const QString folder = drop.folder(QStringLiteral("pictures"));

        QList<std::pair<QByteArray, QString>> attached;
        OnboardingJdImageAttach attach = [&attached](QByteArray bytes, QString contentType) { attached.append({bytes, contentType}); };

        // A folder, a GIF and a PNG: the PNG attached, the type error answered once.
        std::optional<QString> error =
            *awaitTask(attachDroppedJdImages(onboardingDroppedItems({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(gif),
                                                                     QUrl::fromLocalFile(png)}),
                                             attach));
        QCOMPARE(error, std::optional(QStringLiteral("只支持 PNG、JPG 格式的截图")));
        QCOMPARE(attached.size(), 1);
        QCOMPARE(attached.first(), std::make_pair(red, QStringLiteral("image/png")));

        // An unreadable picture first: its error, and the next one still attached (a picture in a
        // folder whose name has a dot counts as a picture).
        attached.clear();
        error = *awaitTask(attachDroppedJdImages({{broken}, {dotted}, {gif}}, attach));
        QCOMPARE(error, std::optional(QStringLiteral("无法读取这张图片，请换一张截图重试。")));
        QCOMPARE(attached.size(), 1);
        QCOMPARE(attached.first().second, QStringLiteral("image/png"));

        // The data a drop carries is used before the file on disk.
        attached.clear();
        error = *awaitTask(attachDroppedJdImages({{QStringLiteral("/nowhere/clip.png"), false, red}}, attach));
        QCOMPARE(error, std::nullopt);
        QCOMPARE(attached.size(), 1);

        // Four pictures are all handed on: the three-picture limit is the flow's.
        attached.clear();
        error = *awaitTask(attachDroppedJdImages({{png}, {png}, {png}, {png}}, attach));
        QCOMPARE(error, std::nullopt);
        QCOMPARE(attached.size(), 4);
    }
};

VQ_TEST_GUILESS_MAIN(TestOnboardingDrops)
#include "tst_onboarding_drops.moc"
