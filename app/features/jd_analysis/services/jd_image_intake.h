#pragma once

#include "utils/exceptions.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QMimeData;

namespace vq {

class FileOpenDialog;

// An image ready for the upload: PNG or JPEG bytes with a matching name (".png" / ".jpg") and
// content type ("image/png" / "image/jpeg").
struct JdPickedImage {
    QString name;
    QByteArray bytes;
    QString contentType;
    friend bool operator==(const JdPickedImage &, const JdPickedImage &) = default;
};

// The bytes are not a readable image.
class JdImageReadException : public Exception
{
public:
    JdImageReadException();
    [[nodiscard]] QString toString() const override;
};

// Every screenshot enters through here. PNG and JPEG (known by their leading bytes, never by the
// name) come back byte for byte once they decode; any other decodable format is turned upright by
// its orientation tag and re-encoded as PNG. Decoding and encoding run on a worker thread; the
// caller only awaits. Throws JdImageReadException when the bytes do not decode.
QCoro::Task<JdPickedImage> normalizeJdImage(QByteArray bytes, QString name);

// The worker's step itself, on the calling thread: none when the bytes do not decode.
[[nodiscard]] std::optional<JdPickedImage> normalizeJdImageSync(const QByteArray &bytes, const QString &name);

// An image that arrives already decoded (a clipboard may offer nothing else), encoded as PNG on a
// worker thread. Throws JdImageReadException for a null image.
QCoro::Task<JdPickedImage> normalizeDecodedJdImage(QImage image, QString name);
// The worker's step itself: PNG bytes named with ".png"; none for a null image.
[[nodiscard]] std::optional<JdPickedImage> encodeJdImageSync(const QImage &image, const QString &name);

// The name trimmed, cut at its last dot when that dot is not its first character, with
// `extension` appended; "jd-screenshot" + `extension` for a blank name.
[[nodiscard]] QString canonicalJdImageName(const QString &name, const QString &extension);

// Where the screens take screenshots from. A result is absent when the user cancelled or nothing
// usable was there; an unreadable image raises JdImageReadException.
class JdImagePicker
{
public:
    virtual ~JdImagePicker();
    virtual QCoro::Task<std::optional<JdPickedImage>> pickFromFiles() = 0;
    virtual QCoro::Task<std::optional<JdPickedImage>> pickFromGallery() = 0;
};

class JdClipboardReader
{
public:
    virtual ~JdClipboardReader();
    virtual QCoro::Task<std::optional<QString>> readText() = 0;
    virtual QCoro::Task<std::optional<JdPickedImage>> readImage() = 0;
};

// Over the application's file-open dialog: one file, "png", "jpg" or "jpeg". This build has no
// photo library to pick from, so the gallery opens the same dialog.
class PlatformJdImagePicker final : public JdImagePicker
{
public:
    explicit PlatformJdImagePicker(FileOpenDialog &dialog)
        : m_dialog(dialog)
    {
    }
    QCoro::Task<std::optional<JdPickedImage>> pickFromFiles() override;
    QCoro::Task<std::optional<JdPickedImage>> pickFromGallery() override;

private:
    FileOpenDialog &m_dialog;
};

// Over the system clipboard (or what `source` hands out, in tests). A clipboard image is named
// jd-screenshot.png or jd-screenshot.jpg.
class PlatformJdClipboardReader final : public JdClipboardReader
{
public:
    using MimeSource = std::function<const QMimeData *()>;
    // Without a source: the application's clipboard.
    explicit PlatformJdClipboardReader(MimeSource source = {});
    QCoro::Task<std::optional<QString>> readText() override;
    QCoro::Task<std::optional<JdPickedImage>> readImage() override;

private:
    MimeSource m_source;
};

} // namespace vq
