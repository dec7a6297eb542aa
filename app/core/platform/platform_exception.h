#pragma once

#include "utils/exceptions.h"

#include <QVariant>

#include <exception>
#include <optional>

namespace vq {

// An error answer of the other side of a channel: its code, message (may be absent) and details.
class PlatformException : public Exception
{
public:
    PlatformException(QString code, std::optional<QString> message, QVariant details = {});

    [[nodiscard]] const QString &code() const { return m_code; }
    [[nodiscard]] const std::optional<QString> &platformMessage() const { return m_platformMessage; }
    [[nodiscard]] const QVariant &details() const { return m_details; }
    // "PlatformException(" + code + ", " + message + ", " + details + ")"
    [[nodiscard]] QString toString() const override;

private:
    QString m_code;
    std::optional<QString> m_platformMessage;
    QVariant m_details;
};

// The other side has no handler for the channel, or does not implement the method.
class MissingPluginException : public Exception
{
public:
    MissingPluginException(const QString &method, const QString &channel);
    [[nodiscard]] QString toString() const override;
};

// A failure as the user reads it: the other side's own message of an error answer (the host
// writes it for the user), else the failure's text form; empty without a failure.
[[nodiscard]] QString platformMessageOrText(const std::exception_ptr &error);

} // namespace vq
