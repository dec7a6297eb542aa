#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vq {

// Base of the application's typed failures. Failures travel between layers as values inside a
// Result; inside a layer they are thrown. `toString()` is the text form shown in logs and in a
// Result's text form.
class Exception : public std::exception
{
public:
    explicit Exception(QString message = {});
    ~Exception() override;

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] virtual QString toString() const;
    [[nodiscard]] const char *what() const noexcept override;

private:
    QString m_message;
    mutable std::string m_what;
};

// Raised when a JSON document or a platform value does not have the expected shape.
class FormatException : public Exception
{
public:
    explicit FormatException(QString message, QString source = {});
    [[nodiscard]] const QString &source() const { return m_source; }
    [[nodiscard]] QString toString() const override;

private:
    QString m_source;
};

// A state the caller was not allowed to reach (a refused store write, a missing value).
class StateException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] QString toString() const override;
};

// Text of any exception held in an exception_ptr: our own toString() (TypeError's included), else
// what().
QString exceptionText(const std::exception_ptr &error);

} // namespace vq
