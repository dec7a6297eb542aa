#include "resume_avatar.h"

#include "interview/api/interview_upload.h"

#include <QTextBoundaryFinder>

namespace vq {

QString resumeAvatarInitial(const QString &name)
{
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

QUrl resumeAvatarSource(const QString &avatar)
{
    const QUrl url(avatar.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !isSecureOrLoopbackUrl(url, QStringLiteral("https"), QStringLiteral("http"))) {
        return {};
    }
    return url;
}

} // namespace vq
