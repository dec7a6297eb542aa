#include "app_localizations.h"

#include "utils/exceptions.h"

namespace vq {

namespace {

QString languageOf(const QString &code)
{
    // Accept "zh", "zh_CN" and "zh-CN" alike: only the language decides.
    return code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).trimmed().toLower();
}

} // namespace

bool AppLocalizations::isSupported(const QString &languageCode)
{
    const QString language = languageOf(languageCode);
    return language == QLatin1String("zh") || language == QLatin1String("en");
}

AppLocalizations AppLocalizations::load(const QString &languageCode)
{
    if (!isSupported(languageCode)) {
        throw StateException(QStringLiteral("Unsupported locale: ") + languageCode);
    }
    return AppLocalizations(languageOf(languageCode) == QLatin1String("zh"));
}

AppLocalizations AppLocalizations::resolve(const QString &languageCode)
{
    const QString language = languageOf(languageCode);
    return AppLocalizations(language.isEmpty() || language == QLatin1String("zh"));
}

QString AppLocalizations::pickCount(qint64 count, const QString &zh, const QString &enOne, const QString &enOther) const
{
    if (m_zh) {
        return zh;
    }
    return count == 1 ? enOne : enOther;
}

} // namespace vq
