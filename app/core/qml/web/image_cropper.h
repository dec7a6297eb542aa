#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

// The platform's crop screen: given a picture file, lets the user crop it and returns the path of
// the cropped PNG, or none when the user cancels. Throws when the platform has none.
class ImageCropScreen
{
public:
    virtual ~ImageCropScreen();
    virtual QCoro::Task<std::optional<QString>> crop(QString imagePath) = 0;
};

// The desktop has no crop screen: every crop fails.
class UnavailableImageCropScreen final : public ImageCropScreen
{
public:
    QCoro::Task<std::optional<QString>> crop(QString imagePath) override;
};

// Lets the user crop a picture given as Base64 text or as a data URL.
class ImageCropper
{
public:
    // `tempFolder` is the system's temporary folder (tests pass their own).
    ImageCropper(ImageCropScreen &screen, QString tempFolder);

    // The extension of the file the picture is written to, from the data URL's header.
    static QString fileExtensionFor(const QString &input);

    // The cropped picture as "data:image/png;base64,…", or none when the user cancels. The picture
    // is handed to the crop screen in a file of its own ("temp_image_…" plus the extension), which
    // is removed when the crop ends, however it ends. Every
    // failure throws an Exception whose message is "Failed to crop image: " and the cause.
    QCoro::Task<std::optional<QString>> cropB64(QString input);

private:
    ImageCropScreen &m_screen;
    QString m_tempFolder;
};

} // namespace vq
