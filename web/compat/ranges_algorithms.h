#pragma once

// The libc++ of Debian's emscripten (3.1.6) has std::ranges but none of its
// algorithms. The libraries use a few of them; this header, put before every
// source of the web build (-include), supplies those few over the classic
// algorithms. A libc++ that has them announces __cpp_lib_ranges and this
// header then adds nothing.

#include <version>

#if !defined(__cpp_lib_ranges)

#include <algorithm>
#include <functional>
#include <iterator>
#include <ranges>
#include <utility>

namespace std::ranges {

template <class R, class Pred>
bool all_of(R&& range, Pred pred)
{
    return std::all_of(std::ranges::begin(range), std::ranges::end(range), std::move(pred));
}

template <class R, class Pred>
bool any_of(R&& range, Pred pred)
{
    return std::any_of(std::ranges::begin(range), std::ranges::end(range), std::move(pred));
}

template <class R, class Pred>
bool none_of(R&& range, Pred pred)
{
    return std::none_of(std::ranges::begin(range), std::ranges::end(range), std::move(pred));
}

template <class R, class T>
auto find(R&& range, const T& value)
{
    return std::find(std::ranges::begin(range), std::ranges::end(range), value);
}

template <class R, class T>
void replace(R&& range, const T& oldValue, const T& newValue)
{
    std::replace(std::ranges::begin(range), std::ranges::end(range), oldValue, newValue);
}

template <class R, class Comp = std::ranges::less, class Proj = std::identity>
void stable_sort(R&& range, Comp comp = {}, Proj proj = {})
{
    std::stable_sort(std::ranges::begin(range), std::ranges::end(range),
                     [&](const auto& a, const auto& b) {
                         return std::invoke(comp, std::invoke(proj, a), std::invoke(proj, b));
                     });
}

} // namespace std::ranges

#endif
