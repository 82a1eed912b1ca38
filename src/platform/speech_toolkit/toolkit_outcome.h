#pragma once

#include "model/error.h"

#include <optional>
#include <utility>
#include <variant>

namespace mirovane::platform {

// What a toolkit call that blocks until done gives back: a value or a German error.
template <class T> class Outcome {
public:
    Outcome(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Outcome(Error error)
        : m_state(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// The outcome of a call without a value: none on success.
using Status = std::optional<Error>;

inline Error toolkitError(const QString& message, int code = 0)
{
    return Error { QStringLiteral("Mirovane"), code, message };
}

} // namespace mirovane::platform
