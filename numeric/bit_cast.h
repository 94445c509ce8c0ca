// One object's bits read as another type of the same size. std::bit_cast where the
// C++ library has it; otherwise the compiler's builtin that std::bit_cast is made
// of (GCC 11 and Clang 9 have it), for a library such as emscripten's libc++ 13
// that does not.
#pragma once

#include <bit>
#include <type_traits>

namespace quelb {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
           std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace quelb
