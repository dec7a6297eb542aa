#pragma once

#include <QString>

namespace vq {

// The localization of the active language. It carries no text table: every screen holds both
// forms of its texts where it shows them and picks one by asking isZh().
class AppLocalizations
{
public:
    // "en" or "zh"; the country code does not matter.
    static bool isSupported(const QString &languageCode);
    // The localization of a supported language; throws StateException naming any other.
    static AppLocalizations load(const QString &languageCode);
    // Any language code, resolved to a supported one: Chinese for "zh" (and for no language at
    // all, the application's default), English for everything else.
    static AppLocalizations resolve(const QString &languageCode);

    // "zh" or "en".
    [[nodiscard]] QString localeName() const { return m_zh ? QStringLiteral("zh") : QStringLiteral("en"); }
    [[nodiscard]] bool isZh() const { return m_zh; }

    // The form of a text for this language.
    [[nodiscard]] QString pick(const QString &zh, const QString &en) const { return m_zh ? zh : en; }
    // A text with a count: Chinese has one form; English has one for exactly one and one for every
    // other count.
    [[nodiscard]] QString pickCount(qint64 count, const QString &zh, const QString &enOne, const QString &enOther) const;

    friend bool operator==(const AppLocalizations &, const AppLocalizations &) = default;

private:
    explicit AppLocalizations(bool zh)
        : m_zh(zh)
    {
    }

    bool m_zh;
};

} // namespace vq
