// Whether this build (and so the programs it tests) has the address sanitizer, which
// reserves far more address space than any limit a test sets: GCC says so with a
// macro, clang through __has_feature.
#pragma once

namespace quelb::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace quelb::testing
