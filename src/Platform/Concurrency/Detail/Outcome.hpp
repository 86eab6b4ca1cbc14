#pragma once

#include "Platform/Concurrency/CancellationError.hpp"

#include <asio/awaitable.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vorn::platform::detail {

// The end of an operation: its value or its error, stored by one side and taken by the other.
// Not synchronised itself; whoever hands it over provides the ordering.
template <class T>
class Outcome {
public:
    bool isSet() const { return m_value.has_value() || m_error != nullptr; }
    void setValue(T value) { m_value.emplace(std::move(value)); }
    void setError(std::exception_ptr error) { m_error = std::move(error); }

    // The value, or the error rethrown. Once only. The error leaves the outcome, so that the
    // thread that takes it holds its last reference and nobody else touches it afterwards.
    T take() {
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
        return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <>
class Outcome<void> {
public:
    bool isSet() const { return m_hasValue || m_error != nullptr; }
    void setValue() { m_hasValue = true; }
    void setError(std::exception_ptr error) { m_error = std::move(error); }

    void take() {
        if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
    }

private:
    bool m_hasValue = false;
    std::exception_ptr m_error;
};

// Awaits the work and stores how it ended; never throws, so it can run under co_spawn for any T
// (co_spawn itself wants a default-constructible result). Every hop between coroutines passes
// here, so here Asio's form of cancellation becomes CancellationError.
template <class T>
asio::awaitable<void> awaitInto(asio::awaitable<T> work, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            outcome->setValue();
        } else {
            outcome->setValue(co_await std::move(work));
        }
    } catch (...) {
        auto error = std::current_exception();
        outcome->setError(isCancellation(error) ? std::make_exception_ptr(CancellationError())
                                                : std::move(error));
    }
}

} // namespace vorn::platform::detail
