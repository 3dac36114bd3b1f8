// Whether this build runs under AddressSanitizer, whose shadow memory takes
// terabytes of address space: an address-space limit cannot be tested there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TEST_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
