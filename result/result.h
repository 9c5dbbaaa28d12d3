#pragma once

// One shape for an answer that can fail: the value, or the reason there is
// none. A reason describes itself: describe(reason) is the one line a
// person reads. A reason may also carry a kind for code to test, so that no
// caller has to search the sentence.

#include <cassert>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace codeforge {

/// A type that can tell why something failed, in one line.
template <class Why>
concept Reason = requires(const Why& why)
{
    {
        describe(why)
        } -> std::convertible_to<std::string>;
};

/// A reason that is its sentence and nothing more.
struct Failure {
    std::string text;

    friend const std::string& describe(const Failure& failure) { return failure.text; }
    friend bool operator==(const Failure&, const Failure&) = default;
};

/// A type a `Why` can be made from.
template <class From, class Why>
concept MakesA = std::constructible_from<Why, From>;

/// A reason on its way into a Result: `return failed(why);`.
template <class Why>
struct Failed {
    Why why;
};

template <Reason Why>
Failed<std::decay_t<Why>> failed(Why&& why)
{
    return {std::forward<Why>(why)};
}

inline Failed<Failure> failed(std::string text)
{
    return {Failure{std::move(text)}};
}

/// The value of an answer, or why there is none.
template <class T, Reason Why = Failure>
class [[nodiscard]] Result {
public:
    // Implicit both ways, so that a function returns its value or failed(why).
    // cppcheck-suppress noExplicitConstructor
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    template <MakesA<Why> From>
    // cppcheck-suppress noExplicitConstructor
    Result(Failed<From> failure) : m_state(std::in_place_index<1>, std::move(failure.why))
    {
    }

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() &
    {
        assert(ok());
        return *std::get_if<0>(&m_state);
    }
    [[nodiscard]] const T& value() const&
    {
        assert(ok());
        return *std::get_if<0>(&m_state);
    }
    [[nodiscard]] T&& value() &&
    {
        assert(ok());
        return std::move(*std::get_if<0>(&m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    /// Why there is no value; only for a failed answer.
    [[nodiscard]] const Why& why() const
    {
        assert(!ok());
        return *std::get_if<1>(&m_state);
    }
    /// The reason's line; "" for an answer that holds its value.
    [[nodiscard]] std::string message() const
    {
        return ok() ? std::string() : std::string(describe(why()));
    }

private:
    std::variant<T, Why> m_state;
};

/// Something done, or why it could not be.
template <Reason Why>
class [[nodiscard]] Result<void, Why> {
public:
    Result() = default;
    template <MakesA<Why> From>
    // cppcheck-suppress noExplicitConstructor
    Result(Failed<From> failure) : m_why(std::move(failure.why))
    {
    }

    [[nodiscard]] bool ok() const { return !m_why.has_value(); }
    explicit operator bool() const { return ok(); }

    /// Why it could not be done; only for a failed answer.
    [[nodiscard]] const Why& why() const
    {
        assert(!ok());
        return *m_why;
    }
    /// The reason's line; "" when it was done.
    [[nodiscard]] std::string message() const
    {
        return ok() ? std::string() : std::string(describe(*m_why));
    }

private:
    std::optional<Why> m_why;
};

} // namespace codeforge
