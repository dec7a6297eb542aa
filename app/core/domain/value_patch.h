#pragma once

#include <optional>
#include <utility>

namespace vq {

// Marker that clears an optional field in a copy-with-changes.
struct Absent {
    explicit constexpr Absent() = default;
};
inline constexpr Absent absent{};

// One optional field of a copy-with-changes: keep the old value (default), set a new one, or clear
// it with `absent`.
template<typename T>
class Patch
{
public:
    Patch() = default;
    Patch(T value) // NOLINT(google-explicit-constructor): reads as an assignment at the call site
        : m_change(std::optional<T>(std::move(value)))
    {
    }
    Patch(Absent) // NOLINT(google-explicit-constructor)
        : m_change(std::optional<T>())
    {
    }
    // Sets the field to whatever `value` holds, absent included.
    static Patch of(std::optional<T> value)
    {
        Patch patch;
        patch.m_change = std::move(value);
        return patch;
    }

    [[nodiscard]] std::optional<T> applyTo(const std::optional<T> &current) const
    {
        return m_change ? *m_change : current;
    }

private:
    std::optional<std::optional<T>> m_change;
};

} // namespace vq
