#include "image_cropper.h"

#include "utils/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace vq {

namespace {

QString pictureType(const QString &input)
{
    if (!input.contains(QLatin1Char(','))) {
        return QStringLiteral("image/jpeg");
    }
    const QString header = input.left(input.indexOf(QLatin1Char(',')));
    const int colon = int(header.indexOf(QLatin1Char(':')));
    const int semicolon = colon < 0 ? -1 : int(header.indexOf(QLatin1Char(';'), colon + 1));
    if (colon < 0 || semicolon < 0 || !header.contains(QLatin1Char(';'))) {
        return QStringLiteral("image/jpeg");
    }
    const QString type = header.mid(colon + 1, semicolon - colon - 1);
    return type.isEmpty() ? QStringLiteral("image/jpeg") : type;
}

[[noreturn]] void fail(const QString &cause)
{
    throw Exception(QStringLiteral("Failed to crop image: ") + cause);
}

} // namespace

ImageCropScreen::~ImageCropScreen() = default;

QCoro::Task<std::optional<QString>> UnavailableImageCropScreen::crop(QString)
{
    throw StateException(QStringLiteral("No image crop screen on this platform"));
    co_return std::nullopt;
}

ImageCropper::ImageCropper(ImageCropScreen &screen, QString tempFolder)
    : m_screen(screen)
    , m_tempFolder(std::move(tempFolder))
{
}

QString ImageCropper::fileExtensionFor(const QString &input)
{
    const QString type = pictureType(input).toLower();
    if (type == QLatin1String("image/png")) {
        return QStringLiteral(".png");
    }
    if (type == QLatin1String("image/gif")) {
        return QStringLiteral(".gif");
    }
    if (type == QLatin1String("image/webp")) {
        return QStringLiteral(".webp");
    }
    if (type == QLatin1String("image/bmp")) {
        return QStringLiteral(".bmp");
    }
    return QStringLiteral(".jpg");
}

QCoro::Task<std::optional<QString>> ImageCropper::cropB64(QString input)
{
    const QString data = input.contains(QLatin1Char(',')) ? input.mid(input.lastIndexOf(QLatin1Char(',')) + 1) : input;
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        fail(QStringLiteral("invalid Base64 data"));
    }
    // A fresh file of our own for every crop: two crops at once never share it, and a link planted
    // in the temporary folder is never followed (the file is created exclusively). It keeps the
    // extension of the picture's type, which the crop screen reads, and goes once the crop is read.
    QTemporaryFile file(QDir(m_tempFolder).filePath(QStringLiteral("temp_image_XXXXXX") + fileExtensionFor(input)));
    if (!file.open() || file.write(decoded.decoded) != decoded.decoded.size() || !file.flush()) {
        fail(file.errorString());
    }
    const QString path = file.fileName();
    file.close();
    std::optional<QString> cropped;
    try {
        // no object to guard: only the crop's answer is read after it
        cropped = co_await m_screen.crop(path);
    } catch (const Exception &error) {
        fail(error.toString());
    } catch (const std::exception &error) {
        fail(QString::fromLocal8Bit(error.what()));
    }
    if (!cropped) {
        co_return std::nullopt;
    }
    QFile result(*cropped);
    if (!result.open(QIODevice::ReadOnly)) {
        fail(result.errorString());
    }
    co_return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(result.readAll().toBase64());
}

} // namespace vq
