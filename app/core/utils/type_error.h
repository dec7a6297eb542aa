#pragma once

#include <QString>

namespace vq {

// A reply that a strict reader rejects: a required JSON field is missing or of another JSON type.
// Deliberately not a std::exception: layers that turn exceptions into Error values let it pass, so
// it reaches the awaiting caller, ends that operation and leaves the application running.
class TypeError
{
public:
    explicit TypeError(QString message)
        : m_message(std::move(message))
    {
    }

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] QString toString() const { return QStringLiteral("TypeError: ") + m_message; }

private:
    QString m_message;
};

} // namespace vq
