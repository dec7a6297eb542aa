#include "exceptions.h"

#include "type_error.h"

namespace vq {

Exception::Exception(QString message)
    : m_message(std::move(message))
{
}

Exception::~Exception() = default;

QString Exception::toString() const
{
    return QStringLiteral("Exception: ") + m_message;
}

const char *Exception::what() const noexcept
{
    if (m_what.empty()) {
        m_what = toString().toStdString();
    }
    return m_what.c_str();
}

FormatException::FormatException(QString message, QString source)
    : Exception(std::move(message))
    , m_source(std::move(source))
{
}

QString FormatException::toString() const
{
    QString text = QStringLiteral("FormatException: ") + message();
    if (!m_source.isEmpty()) {
        text += QStringLiteral(" (") + m_source + QLatin1Char(')');
    }
    return text;
}

QString StateException::toString() const
{
    return QStringLiteral("Bad state: ") + message();
}

QString exceptionText(const std::exception_ptr &error)
{
    if (!error) {
        return QStringLiteral("null");
    }
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const TypeError &e) {
        return e.toString();
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace vq
