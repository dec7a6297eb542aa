#include "login_validation.h"

#include <QRegularExpression>

#include <algorithm>

namespace vq {

namespace {

bool allAsciiDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool validateSmsCode(const QString &text)
{
    return text.size() == 6 && allAsciiDigits(text);
}

bool isLoginPhoneValid(const QString &digits)
{
    return digits.size() >= 8 && digits.size() <= 13 && allAsciiDigits(digits);
}

QString normalizedLoginEmail(const QString &text)
{
    return text.trimmed().toLower();
}

bool isLoginEmailValid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+(\\.[a-zA-Z0-9-]+)+$"));
    return pattern.match(normalizedLoginEmail(text)).hasMatch();
}

} // namespace vq
