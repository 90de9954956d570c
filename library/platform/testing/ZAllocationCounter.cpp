#include "library/platform/testing/ZAllocationCounter.h"

#include "library/platform/ZRealTimeGuard.h"
#include "library/platform/ZSanitizerBuild.h"

#include <cstddef>

#include <atomic>
#include <malloc.h>

namespace {
// Plain thread-local integer: initialised statically, so touching it inside malloc
// never allocates.
thread_local int64_t t_allocations = 0;
thread_local int64_t t_frees = 0;

// Process-wide heap bytes held now and the most held since the last reset.
constinit std::atomic<int64_t> g_live{0};
constinit std::atomic<int64_t> g_peak{0};

void AddLive(int64_t bytes) {
  const int64_t now = g_live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
} // namespace

#ifdef SORVELIN_HEAP_SANITIZED

// Sanitizers own malloc; they offer hooks that see every allocation, operator new included.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
namespace {
void OnMalloc(const volatile void*, size_t size) {
  ++t_allocations;
  AddLive(int64_t(size));
}
// Runs before the block is released, while its size can still be asked for.
void OnFree(const volatile void* p) {
  if (!p) return;
  ++t_frees;
  AddLive(-int64_t(__sanitizer_get_allocated_size(p)));
}
struct HookInstaller {
  HookInstaller() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
} g_hookInstaller;
} // namespace

#else

// Plain builds: interpose the malloc family over glibc's own entry points. operator new
// reaches these through libstdc++'s call to malloc, so they are exported whatever the
// build's default visibility (clang gives these definitions the hidden default; g++ keeps
// the C library's declaration).
#define Z_INTERPOSED __attribute__((visibility("default")))
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

// The real-time guard sees the heap through these in plain builds (its own sanitizer hooks
// serve the others).
static void* Counted(void* p) {
  ZRealTimeGuard::NoteAllocation();
  if (p) AddLive(int64_t(malloc_usable_size(p)));
  return p;
}
static void Released(void* p) {
  if (!p) return;
  ++t_frees;
  ZRealTimeGuard::NoteFree();
  AddLive(-int64_t(malloc_usable_size(p)));
}
Z_INTERPOSED void* malloc(size_t size) {
  ++t_allocations;
  return Counted(__libc_malloc(size));
}
Z_INTERPOSED void* calloc(size_t n, size_t size) {
  ++t_allocations;
  return Counted(__libc_calloc(n, size));
}
Z_INTERPOSED void* realloc(void* p, size_t size) {
  ++t_allocations;
  const int64_t old = p ? int64_t(malloc_usable_size(p)) : 0;
  void* q = __libc_realloc(p, size);
  if (q || size == 0) AddLive(-old);
  return Counted(q);
}
Z_INTERPOSED void free(void* p) {
  Released(p);
  __libc_free(p);
}
Z_INTERPOSED void* memalign(size_t alignment, size_t size) {
  ++t_allocations;
  return Counted(__libc_memalign(alignment, size));
}
Z_INTERPOSED void* aligned_alloc(size_t alignment, size_t size) {
  ++t_allocations;
  return Counted(__libc_memalign(alignment, size));
}
Z_INTERPOSED int posix_memalign(void** out, size_t alignment, size_t size) {
  ++t_allocations;
  void* p = Counted(__libc_memalign(alignment, size));
  if (!p) return 12; // ENOMEM
  *out = p;
  return 0;
}
}

#endif

ZAllocationCounter::ZAllocationCounter() : start_(t_allocations), freeStart_(t_frees) {}

int64_t ZAllocationCounter::Count() const { return t_allocations - start_; }

int64_t ZAllocationCounter::Frees() const { return t_frees - freeStart_; }

void ZAllocationCounter::Reset() {
  start_ = t_allocations;
  freeStart_ = t_frees;
}

int64_t ZAllocationCounter::ThreadTotal() { return t_allocations; }

ZHeapPeak::ZHeapPeak() { Reset(); }

void ZHeapPeak::Reset() {
  start_ = g_live.load(std::memory_order_relaxed);
  g_peak.store(start_, std::memory_order_relaxed);
}

int64_t ZHeapPeak::Bytes() const { return g_peak.load(std::memory_order_relaxed) - start_; }

int64_t ZHeapPeak::LiveBytes() { return g_live.load(std::memory_order_relaxed); }
