// ZKernelSlots.h
//
// The index of the kernel slots: the fixed order of the library's 166 kernel pointers by
// which the instruction-set documents name kernels. Each row holds the slot number, the
// pointer (null while the slot's kernel is not built yet), the name of its AVX2 member
// and of its AVX-512 function as those documents write them, and the rule by which the
// pointer's member is chosen. The kernels keep their own names in code (`Clamp`,
// `MixTwo`); the rows cross-reference the three naming schemes in one place.
//
//   for (const ZKernelSlot& s : KernelSlots())
//     if (s.pointer) ... s.pointer->HoldsCopy(ExpectedSlotCopy(s, KernelDispatchLevel()))
//
// Kernel pointers outside the index (helpers of the analyzers and the safety clamp) are
// not listed. Read-only data; any thread.
#pragma once

#include "library/kernels/ZKernelResolver.h"

#include <cstdint>
#include <span>

// How a slot's pointer chooses its member.
enum class ZSlotRule : uint8_t {
  kPerLevel,            // SSE2 below level 8, AVX2 at 8, AVX-512 above
  kAvx512MemberAtAvx2,  // the AVX-512 member also at level 8 (it is built without AVX-512 code)
  kSse2Everywhere,      // one SSE2 member for every level
  kSse2AtAvx512,        // the SSE2 member above level 8 (per level otherwise)
};

struct ZKernelSlot {
  int16_t slot;
  ZKernelPointerBase* pointer;
  const char* avx2Name;
  const char* avx512Name;
  ZSlotRule rule;
};

inline constexpr int kKernelSlotCount = 166;

// The rows in slot order, one per slot.
std::span<const ZKernelSlot> KernelSlots();

// The member the slot's pointer holds once resolved at `level`.
constexpr ZKernelCopy ExpectedSlotCopy(const ZKernelSlot& s, int32_t level) {
  const ZKernelCopy natural = KernelCopyForLevel(level);
  switch (s.rule) {
    case ZSlotRule::kAvx512MemberAtAvx2: return natural == ZKernelCopy::Avx2 ? ZKernelCopy::Avx512 : natural;
    case ZSlotRule::kSse2Everywhere: return ZKernelCopy::Sse2;
    case ZSlotRule::kSse2AtAvx512: return natural == ZKernelCopy::Avx512 ? ZKernelCopy::Sse2 : natural;
    case ZSlotRule::kPerLevel: break;
  }
  return natural;
}
