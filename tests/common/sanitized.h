#pragma once
// Whether the tests were built with the address sanitizer, which reserves far more
// address space than any memory limit a story sets would leave it.
namespace testfiles {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace testfiles
