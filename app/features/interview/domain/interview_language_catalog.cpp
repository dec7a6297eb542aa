#include "interview_language_catalog.h"

namespace vq {

InterviewLanguageCatalog InterviewLanguageCatalog::fallback(const QString &locale, const QString &nodeId)
{
    const bool chinese = locale == QStringLiteral("zh-CN");
    InterviewLanguageCatalog catalog;
    catalog.nodeId = nodeId;
    catalog.defaultSource = chinese ? QStringLiteral("zh-CN") : QStringLiteral("en-US");
    catalog.sources = {
        InterviewLanguageOption{QStringLiteral("zh-CN"), chinese ? QStringLiteral("中文") : QStringLiteral("Chinese"), {}, {}},
        InterviewLanguageOption{QStringLiteral("en-US"), QStringLiteral("English (US)"), {}, {}},
    };
    return catalog;
}

std::optional<InterviewLanguageOption> InterviewLanguageCatalog::source(const QString &code) const
{
    for (const auto &option : sources) {
        if (option.code == code) {
            return option;
        }
    }
    return std::nullopt;
}

bool InterviewLanguageCatalog::allows(const QString &sourceCode, const std::optional<QString> &targetCode) const
{
    const auto option = source(sourceCode);
    if (!option) {
        return false;
    }
    if (!targetCode) {
        return true;
    }
    return option->translationTargets.contains(*targetCode);
}

QList<InterviewLanguageOption> InterviewLanguageCatalog::targetsFor(const QString &sourceCode) const
{
    QList<InterviewLanguageOption> out;
    const auto option = source(sourceCode);
    if (!option) {
        return out;
    }
    for (const QString &code : option->translationTargets) {
        for (const auto &target : targets) {
            if (target.code == code) {
                out.append(target);
                break;
            }
        }
    }
    return out;
}

StaleInterviewLanguageCatalogException::StaleInterviewLanguageCatalogException()
    : Exception(QStringLiteral("StaleInterviewLanguageCatalogException"))
{
}

QString StaleInterviewLanguageCatalogException::toString() const
{
    return QStringLiteral("StaleInterviewLanguageCatalogException");
}

InterviewLanguageRejectedException::InterviewLanguageRejectedException(QString reason)
    : Exception(QStringLiteral("面试语言或翻译组合已不可用，请确认语言设置。"))
    , m_reason(std::move(reason))
{
}

QString InterviewLanguageRejectedException::toString() const
{
    return QStringLiteral("面试语言或翻译组合已不可用，请确认语言设置。");
}

bool isInterviewLanguageRejectionReason(const QString &reason)
{
    return reason == QStringLiteral("unsupported_source_language")
        || reason == QStringLiteral("unsupported_translation_target")
        || reason == QStringLiteral("unsupported_translation_pair")
        || reason == QStringLiteral("language_route_unavailable");
}

} // namespace vq
