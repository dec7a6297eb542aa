#pragma once

// Files dropped on the onboarding pages: a resume on the import page, screenshots of a job
// description on the target-job page. Each function checks what was dropped and hands what it
// accepts to the page's callback; the text it answers is shown in the page's snack bar.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vq {

struct OnboardingDroppedItem {
    QString path;
    bool folder = false;
    // The data the drop carried, when it carried any; else the file is read from disk.
    std::optional<QByteArray> bytes;
};

// The items of a drop of `urls` (local files and folders; others are skipped).
QList<OnboardingDroppedItem> onboardingDroppedItems(const QList<QUrl> &urls);

// The name of a dropped item and its extension: the text after the name's last ".", lower-cased
// (the whole name when it has none).
QString onboardingDroppedFileName(const QString &path);
QString onboardingDroppedExtension(const QString &path);

// A resume larger than this is refused (8 MiB).
inline constexpr qint64 kOnboardingResumeMaxBytes = 8'388'608;

// Starts the import of the file at the path, by its name, and waits for the start.
using OnboardingResumeImport = std::function<QCoro::Task<void>(QString filePath, QString fileName)>;
// Attaches a screenshot (its bytes and content type) without waiting for its upload.
using OnboardingJdImageAttach = std::function<void(QByteArray bytes, QString contentType)>;

// Only the first item counts: a PDF or Word file of 1 byte to 8 MiB is imported; otherwise the text
// to show. None when nothing was dropped or the import was started.
QCoro::Task<std::optional<QString>> importDroppedResume(QList<OnboardingDroppedItem> items, OnboardingResumeImport import);

// Every PNG or JPEG picture of the drop, in order, normalised and attached as soon as it is read;
// the first error text of the drop, or none.
QCoro::Task<std::optional<QString>> attachDroppedJdImages(QList<OnboardingDroppedItem> items, OnboardingJdImageAttach attach);

} // namespace vq
