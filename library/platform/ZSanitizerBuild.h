// ZSanitizerBuild.h
//
// SORVELIN_HEAP_SANITIZED is defined where AddressSanitizer or ThreadSanitizer owns the
// heap (g++ and clang spell the test differently): their malloc and free hooks then see
// every allocation, operator new included.
//
//   #ifdef SORVELIN_HEAP_SANITIZED
//   __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
//   #endif
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SORVELIN_HEAP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SORVELIN_HEAP_SANITIZED 1
#endif
#endif
