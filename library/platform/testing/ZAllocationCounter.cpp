#include "library/platform/testing/ZAllocationCounter.h"

#include <cstddef>

namespace {
// Plain thread-local integer: initialised statically, so touching it inside malloc
// never allocates.
thread_local int64_t t_allocations = 0;
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SORVELIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SORVELIN_SANITIZED 1
#endif
#endif

#ifdef SORVELIN_SANITIZED

// Sanitizers own malloc; they offer hooks that see every allocation, operator new included.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
namespace {
void OnMalloc(const volatile void*, size_t) { ++t_allocations; }
void OnFree(const volatile void*) {}
struct HookInstaller {
  HookInstaller() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
} g_hookInstaller;
} // namespace

#else

// Plain builds: interpose the malloc family over glibc's own entry points. operator new
// reaches these through libstdc++'s call to malloc.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  ++t_allocations;
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  ++t_allocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  ++t_allocations;
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
  ++t_allocations;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  ++t_allocations;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  ++t_allocations;
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12; // ENOMEM
  *out = p;
  return 0;
}
}

#endif

ZAllocationCounter::ZAllocationCounter() : start_(t_allocations) {}

int64_t ZAllocationCounter::Count() const { return t_allocations - start_; }

void ZAllocationCounter::Reset() { start_ = t_allocations; }

int64_t ZAllocationCounter::ThreadTotal() { return t_allocations; }
