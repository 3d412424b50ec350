#pragma once
// std::bit_cast where the standard library lacks it (libc++ 13): both compilers have the
// builtin it is made of.

#include <type_traits>

namespace engine {

template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

}  // namespace engine
