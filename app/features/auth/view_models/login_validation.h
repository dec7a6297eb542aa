#pragma once

#include <QString>

namespace vq {

// The input rules of the sign-in forms, shared by the login and code-entry screens.

// A verification code: exactly six ASCII digits.
bool validateSmsCode(const QString &text);
// A phone number as typed after the dial code: 8 to 13 ASCII digits.
bool isLoginPhoneValid(const QString &digits);
// The address the server gets: surrounding white space removed, lower-cased.
QString normalizedLoginEmail(const QString &text);
// Whether the normalised address looks like local@domain.tld.
bool isLoginEmailValid(const QString &text);

} // namespace vq
