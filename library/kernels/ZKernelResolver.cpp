#include "library/kernels/ZKernelResolver.h"

#include "library/platform/ZProcessorFeatures.h"

#include <cstdlib>
#include <strings.h>

namespace {

constexpr int32_t kNoCap = 9;
constexpr int32_t kCapUnread = -2;

constinit ZKernelPointerBase* g_FirstPointer = nullptr;
constinit std::atomic<int32_t> g_ForcedLevel{-1};
constinit std::atomic<int32_t> g_SimdCap{kCapUnread};

int32_t ReadSimdCap() {
  const int32_t cap = SimdCapFromText(std::getenv("SORVELIN_SIMD"));
  g_SimdCap.store(cap, std::memory_order_relaxed);
  return cap;
}

} // namespace

int32_t SimdCapFromText(const char* text) {
  if (!text) return kNoCap;
  if (strcasecmp(text, "sse2") == 0) return 2;
  if (strcasecmp(text, "avx2") == 0) return 8;
  if (strcasecmp(text, "avx512") == 0) return 9;
  return kNoCap;
}

int32_t KernelDispatchLevel() {
  const int32_t forced = g_ForcedLevel.load(std::memory_order_relaxed);
  const int32_t level = forced >= 0 ? forced : DetectInstructionSet();
  int32_t cap = g_SimdCap.load(std::memory_order_relaxed);
  if (cap == kCapUnread) cap = ReadSimdCap();
  return level < cap ? level : cap;
}

void ForceKernelLevelForTesting(int32_t level) {
  g_ForcedLevel.store(level < 0 ? -1 : level, std::memory_order_relaxed);
  for (ZKernelPointerBase* p = ZKernelPointerBase::First(); p; p = p->Next()) p->Reset();
}

void ReloadSimdCapForTesting() {
  ReadSimdCap();
  for (ZKernelPointerBase* p = ZKernelPointerBase::First(); p; p = p->Next()) p->Reset();
}

ZKernelPointerBase* ZKernelPointerBase::First() { return g_FirstPointer; }

ZKernelRegistration::ZKernelRegistration(ZKernelPointerBase& pointer) {
  pointer.next_ = g_FirstPointer;
  g_FirstPointer = &pointer;
}
