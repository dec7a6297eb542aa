#pragma once

#include "exceptions.h"
#include "type_name.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace vq {

// Outcome of an operation that crosses a layer: Ok with a value, or Error with the exception that
// stopped it. Failures are values between layers; a producer catches exceptions and wraps them.
// A value that "may be none" is spelled Result<std::optional<T>>.
template<typename T>
class Result
{
public:
    static Result ok(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result error(std::exception_ptr error) { return Result(std::in_place_index<1>, std::move(error)); }
    template<typename E>
        requires std::derived_from<E, std::exception>
    static Result error(E exception)
    {
        return error(std::make_exception_ptr(std::move(exception)));
    }

    [[nodiscard]] bool isOk() const { return m_state.index() == 0; }
    [[nodiscard]] bool isError() const { return !isOk(); }

    // Only on Ok.
    [[nodiscard]] const T &value() const & { return std::get<0>(m_state); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_state)); }
    // Only on Error.
    [[nodiscard]] const std::exception_ptr &error() const { return std::get<1>(m_state); }

    [[nodiscard]] QString errorText() const { return isOk() ? QString() : exceptionText(error()); }

    // The error as E when it is one (or derives from it), else none.
    template<typename E>
    [[nodiscard]] std::optional<E> errorAs() const
    {
        if (isOk()) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(error());
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }

    // Re-raises the error inside a layer that works with exceptions.
    const T &valueOrThrow() const &
    {
        if (isError()) {
            std::rethrow_exception(error());
        }
        return value();
    }

    [[nodiscard]] QString toString() const
    {
        const QString head = QStringLiteral("Result<") + TypeName<T>::name() + QStringLiteral(">.");
        return isOk() ? head + QStringLiteral("ok(") + valueText(value()) + QLatin1Char(')')
                      : head + QStringLiteral("error(") + errorText() + QLatin1Char(')');
    }

private:
    template<std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V &&v)
        : m_state(index, std::forward<V>(v))
    {
    }

    std::variant<T, std::exception_ptr> m_state;
};

// Result<void>: Ok carries nothing and prints its value as "null".
template<>
class Result<void>
{
public:
    static Result ok() { return Result(std::exception_ptr{}); }
    static Result error(std::exception_ptr error) { return Result(std::move(error)); }
    template<typename E>
        requires std::derived_from<E, std::exception>
    static Result error(E exception)
    {
        return error(std::make_exception_ptr(std::move(exception)));
    }

    [[nodiscard]] bool isOk() const { return !m_error; }
    [[nodiscard]] bool isError() const { return !isOk(); }
    [[nodiscard]] const std::exception_ptr &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return isOk() ? QString() : exceptionText(m_error); }

    template<typename E>
    [[nodiscard]] std::optional<E> errorAs() const
    {
        if (isOk()) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(m_error);
        } catch (const E &e) {
            return e;
        } catch (...) {
            return std::nullopt;
        }
    }

    void valueOrThrow() const
    {
        if (isError()) {
            std::rethrow_exception(m_error);
        }
    }

    [[nodiscard]] QString toString() const
    {
        return isOk() ? QStringLiteral("Result<void>.ok(null)")
                      : QStringLiteral("Result<void>.error(") + errorText() + QLatin1Char(')');
    }

private:
    explicit Result(std::exception_ptr error)
        : m_error(std::move(error))
    {
    }

    std::exception_ptr m_error;
};

template<typename T>
struct TypeName<Result<T>> {
    static QString name() { return QStringLiteral("Result<") + TypeName<T>::name() + QLatin1Char('>'); }
};

// Runs `body` and wraps its value, or the exception it threw (a std::exception: programming
// errors such as a thrown int are not caught), into a Result.
template<typename T, typename F>
Result<T> catchingResult(F &&body)
{
    try {
        if constexpr (std::is_void_v<T>) {
            body();
            return Result<void>::ok();
        } else {
            return Result<T>::ok(body());
        }
    } catch (const std::exception &) {
        return Result<T>::error(std::current_exception());
    }
}

} // namespace vq
