#include "onboarding_drops.h"

#include "jd_analysis/services/jd_image_intake.h"
#include "utils/exceptions.h"
#include "utils/guarded.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace vq {

namespace {

Q_LOGGING_CATEGORY(lcOnboardingDrops, "vq.OnboardingDrops", QtInfoMsg)

const QString kResumeTypeText = QStringLiteral("只支持 PDF、Word 格式的简历");
const QString kResumeTooLargeText = QStringLiteral("简历文件不能超过 8MB，请压缩后重试");
const QString kResumeUnreadableText = QStringLiteral("读取文件失败，请换一份简历重试");
const QString kImageTypeText = QStringLiteral("只支持 PNG、JPG 格式的截图");
const QString kImageUnreadableText = QStringLiteral("无法读取这张图片，请换一张截图重试。");

} // namespace

QList<OnboardingDroppedItem> onboardingDroppedItems(const QList<QUrl> &urls)
{
    QList<OnboardingDroppedItem> items;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        items.append({path, QFileInfo(path).isDir(), std::nullopt});
    }
    return items;
}

QString onboardingDroppedFileName(const QString &path)
{
    // The platform's own idea of a file name: a folder's dots and the other platforms' separators
    // are never taken for the name or its extension.
    return QFileInfo(path).fileName();
}

QString onboardingDroppedExtension(const QString &path)
{
    const QString name = onboardingDroppedFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

QCoro::Task<std::optional<QString>> importDroppedResume(QList<OnboardingDroppedItem> items, OnboardingResumeImport import)
{
    if (items.isEmpty()) {
        co_return std::nullopt;
    }
    const OnboardingDroppedItem item = items.first();
    const QString extension = onboardingDroppedExtension(item.path);
    if (item.folder || (extension != QLatin1String("pdf") && extension != QLatin1String("docx"))) {
        co_return kResumeTypeText;
    }
    const qint64 size = item.bytes ? item.bytes->size() : QFileInfo(item.path).size();
    if (size > kOnboardingResumeMaxBytes) {
        co_return kResumeTooLargeText;
    }
    if (size == 0) {
        co_return kResumeUnreadableText;
    }
    // no object to guard: a free function; the page's import guards its own flow, and nothing follows
    co_await import(item.path, onboardingDroppedFileName(item.path));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> attachDroppedJdImages(QList<OnboardingDroppedItem> items, OnboardingJdImageAttach attach)
{
    std::optional<QString> firstError;
    auto fail = [&firstError](const QString &text) {
        if (!firstError) {
            firstError = text;
        }
    };
    for (const OnboardingDroppedItem &item : items) {
        const QString extension = onboardingDroppedExtension(item.path);
        if (item.folder
            || (extension != QLatin1String("png") && extension != QLatin1String("jpg") && extension != QLatin1String("jpeg"))) {
            fail(kImageTypeText);
            continue;
        }
        std::optional<JdPickedImage> image;
        std::exception_ptr failure;
        try {
            QByteArray bytes;
            if (item.bytes) {
                bytes = *item.bytes;
            } else {
                QFile file(item.path);
                if (!file.open(QIODevice::ReadOnly)) {
                    throw Exception(QStringLiteral("cannot open ") + onboardingDroppedFileName(item.path) + QStringLiteral(": ")
                                    + file.errorString());
                }
                bytes = file.readAll();
            }
            // no object to guard: a free function; the page's callback checks its own page
            image = co_await normalizeJdImage(std::move(bytes), onboardingDroppedFileName(item.path));
        } catch (const JdImageReadException &) {
            // An unreadable picture is the user's to replace; nothing to log.
        } catch (const OwnerGone &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            qCWarning(lcOnboardingDrops).noquote() << "Onboarding JD image drop failed:" << exceptionText(failure);
        }
        if (!image) {
            fail(kImageUnreadableText);
            continue;
        }
        attach(image->bytes, image->contentType);
    }
    co_return firstError;
}

} // namespace vq
