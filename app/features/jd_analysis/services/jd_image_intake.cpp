#include "jd_image_intake.h"

#include "qml/dialogs/file_open_dialog.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace vq {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kJpeg = QStringLiteral("image/jpeg");

bool isPng(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return bytes.startsWith(signature);
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

// Decodes with the orientation tag applied. The reader keeps Qt's allocation limit, so a
// screenshot that claims enormous dimensions fails instead of exhausting memory.
QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

JdImageReadException::JdImageReadException()
    : Exception(QStringLiteral("JD image could not be read"))
{
}

QString JdImageReadException::toString() const
{
    return message();
}

QString canonicalJdImageName(const QString &name, const QString &extension)
{
    QString base = name.trimmed();
    if (base.isEmpty()) {
        return QStringLiteral("jd-screenshot") + extension;
    }
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        base.truncate(dot);
    }
    return base + extension;
}

std::optional<JdPickedImage> normalizeJdImageSync(const QByteArray &bytes, const QString &name)
{
    const QImage image = decode(bytes);
    if (image.isNull()) {
        return std::nullopt;
    }
    if (isPng(bytes)) {
        return JdPickedImage{canonicalJdImageName(name, QStringLiteral(".png")), bytes, kPng};
    }
    if (isJpeg(bytes)) {
        return JdPickedImage{canonicalJdImageName(name, QStringLiteral(".jpg")), bytes, kJpeg};
    }
    return encodeJdImageSync(image, name);
}

std::optional<JdPickedImage> encodeJdImageSync(const QImage &image, const QString &name)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        throw Exception(QStringLiteral("JD image could not be encoded as PNG: ") + writer.errorString());
    }
    out.close();
    return JdPickedImage{canonicalJdImageName(name, QStringLiteral(".png")), png, kPng};
}

namespace {

// What the worker answered; no answer is an image that could not be read.
QCoro::Task<JdPickedImage> workersAnswer(QFuture<std::optional<JdPickedImage>> work)
{
    // no object to guard: only the worker's answer is read after it
    const std::optional<JdPickedImage> answer = co_await work;
    if (!answer) {
        throw JdImageReadException();
    }
    co_return JdPickedImage(*answer);
}

} // namespace

QCoro::Task<JdPickedImage> normalizeDecodedJdImage(QImage image, QString name)
{
    // A large screenshot takes long to encode: the worker does it, never the UI thread.
    co_return co_await workersAnswer(QtConcurrent::run(&encodeJdImageSync, image, name));
}

QCoro::Task<JdPickedImage> normalizeJdImage(QByteArray bytes, QString name)
{
    // The worker gets its own copies; the UI thread only awaits its answer.
    co_return co_await workersAnswer(QtConcurrent::run(&normalizeJdImageSync, bytes, name));
}

JdImagePicker::~JdImagePicker() = default;
JdClipboardReader::~JdClipboardReader() = default;

QCoro::Task<std::optional<JdPickedImage>> PlatformJdImagePicker::pickFromFiles()
{
    FileOpenRequest request;
    request.filterLabel = QStringLiteral("Images");
    request.extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")};
    // no object to guard: only the dialog's answer and the file it names are read after it
    const Result<QList<QUrl>> answer = co_await m_dialog.open(request);
    // A dialog that could not be shown is a failure of the pick, not a cancel.
    const QList<QUrl> files = answer.valueOrThrow();
    if (files.isEmpty() || !files.first().isLocalFile()) {
        co_return std::nullopt;
    }
    QFile file(files.first().toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        co_return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await normalizeJdImage(bytes, QFileInfo(file.fileName()).fileName());
}

QCoro::Task<std::optional<JdPickedImage>> PlatformJdImagePicker::pickFromGallery()
{
    co_return co_await pickFromFiles();
}

PlatformJdClipboardReader::PlatformJdClipboardReader(MimeSource source)
    : m_source(std::move(source))
{
    if (!m_source) {
        m_source = []() -> const QMimeData * {
            QClipboard *clipboard = QGuiApplication::clipboard();
            return clipboard ? clipboard->mimeData() : nullptr;
        };
    }
}

QCoro::Task<std::optional<QString>> PlatformJdClipboardReader::readText()
{
    const QMimeData *data = m_source();
    if (!data || !data->hasText()) {
        co_return std::nullopt;
    }
    co_return data->text();
}

QCoro::Task<std::optional<JdPickedImage>> PlatformJdClipboardReader::readImage()
{
    const QMimeData *data = m_source();
    if (!data) {
        co_return std::nullopt;
    }
    QByteArray bytes;
    for (const QString &type : {kPng, kJpeg}) {
        if (data->hasFormat(type)) {
            bytes = data->data(type);
            break;
        }
    }
    if (bytes.isEmpty() && data->hasImage()) {
        // The platform hands over a decoded image: kept losslessly as PNG, encoded on the worker.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) {
            co_return std::nullopt;
        }
        co_return co_await normalizeDecodedJdImage(image, QString());
    }
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await normalizeJdImage(bytes, QString());
}

} // namespace vq
