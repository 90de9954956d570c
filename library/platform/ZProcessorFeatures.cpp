#include "library/platform/ZProcessorFeatures.h"

#include <cpuid.h>
#include <cstdlib>
#include <strings.h>

namespace {

class ZMachineProcessor final : public ZProcessorFeatures {
public:
  ZCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
    ZCpuidResult r;
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
  }

  uint64_t Xgetbv(uint32_t index) override {
    // Spelled as the instruction so that this file needs no -mxsave.
    uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
    return (uint64_t(hi) << 32) | lo;
  }
};

constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }

// Leaf 1 EDX: x87, CMOV, MMX, FXSR, SSE.
constexpr uint32_t kBaseFeatures = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25);
// Leaf 1 ECX.
constexpr uint32_t kSse3 = Bit(0), kSsse3 = Bit(9), kFma = Bit(12), kSse41 = Bit(19);
constexpr uint32_t kSse42AndPopcnt = Bit(20) | Bit(23);
constexpr uint32_t kOsxsave = Bit(27), kAvx = Bit(28);
// Leaf 7 EBX: AVX2; AVX-512 F, DQ, BW, VL.
constexpr uint32_t kAvx2 = Bit(5);
constexpr uint32_t kAvx512Subsets = Bit(16) | Bit(17) | Bit(30) | Bit(31);
// XCR0 and leaf 0Dh EAX: SSE and AVX state; opmask, upper halves of ZMM0-15, ZMM16-31.
constexpr uint64_t kAvxState = Bit(1) | Bit(2);
constexpr uint32_t kAvx512State = Bit(5) | Bit(6) | Bit(7);

// Never destroyed: a kernel may still resolve while static objects are torn down.
union ZMachineHolder {
  ZMachineProcessor cpu;
  constexpr ZMachineHolder() : cpu() {}
  ~ZMachineHolder() {}
};
constinit ZMachineHolder g_Machine;
constinit std::atomic<int32_t> g_InstructionSet{-1};

constexpr int32_t kNoCap = 9;
constexpr int32_t kCapUnread = -2;
constinit std::atomic<int32_t> g_ForcedLevel{-1};
constinit std::atomic<int32_t> g_StandInLevel{-1};
constinit std::atomic<int32_t> g_SimdCap{kCapUnread};

int32_t ReadSimdCap() {
  const int32_t cap = SimdCapFromText(std::getenv("SORVELIN_SIMD"));
  g_SimdCap.store(cap, std::memory_order_relaxed);
  return cap;
}

} // namespace

ZProcessorFeatures& ZProcessorFeatures::Machine() { return g_Machine.cpu; }

namespace {

// The level of `cpu`, read from the processor.
int32_t ReadInstructionSet(ZProcessorFeatures& cpu) {
  const uint32_t highestLeaf = cpu.Cpuid(0, 0).eax;
  if (highestLeaf == 0) return 0;
  auto leaf = [&cpu, highestLeaf](uint32_t n) { return n <= highestLeaf ? cpu.Cpuid(n, 0) : ZCpuidResult{}; };

  const ZCpuidResult l1 = cpu.Cpuid(1, 0);
  const auto has = [](uint32_t reg, uint32_t mask) { return (reg & mask) == mask; };
  if (!has(l1.edx, kBaseFeatures)) return 0;
  if (!has(l1.edx, Bit(26))) return 1;
  if (!has(l1.ecx, kSse3)) return 2;
  if (!has(l1.ecx, kSsse3)) return 3;
  if (!has(l1.ecx, kSse41)) return 4;
  if (!has(l1.ecx, kSse42AndPopcnt)) return 5;
  // XGETBV faults unless the OS has enabled XSAVE, so OSXSAVE is tested first.
  if (!has(l1.ecx, kOsxsave)) return 6;
  const uint64_t xcr0 = cpu.Xgetbv(0);
  if ((xcr0 & kAvxState) != kAvxState || !has(l1.ecx, kAvx)) return 6;

  const ZCpuidResult l7 = leaf(7);
  if (!has(l7.ebx, kAvx2) || !has(l1.ecx, kFma)) return 7;
  const ZCpuidResult l13 = leaf(0xD);
  const bool avx512 = has(l13.eax, kAvx512State) && (xcr0 & kAvx512State) == kAvx512State &&
                      has(l7.ebx, kAvx512Subsets);
  return avx512 ? 9 : 8;
}

} // namespace

int32_t DetectInstructionSet(ZProcessorFeatures& cpu, std::atomic<int32_t>& cache) {
  const int32_t cached = cache.load(std::memory_order_relaxed);
  if (cached >= 0) return cached;
  // One store of the final level: a racing first call reads -1 and detects on its own.
  const int32_t level = ReadInstructionSet(cpu);
  cache.store(level, std::memory_order_relaxed);
  return level;
}

int32_t DetectInstructionSet() { return DetectInstructionSet(ZProcessorFeatures::Machine(), g_InstructionSet); }

int32_t SimdCapFromText(const char* text) {
  if (!text) return kNoCap;
  if (strcasecmp(text, "sse2") == 0) return 2;
  if (strcasecmp(text, "avx2") == 0) return 8;
  if (strcasecmp(text, "avx512") == 0) return 9;
  return kNoCap;
}

int32_t DispatchLevel() {
  const int32_t forced = g_ForcedLevel.load(std::memory_order_relaxed);
  if (forced >= 0) return forced;
  const int32_t standIn = g_StandInLevel.load(std::memory_order_relaxed);
  const int32_t level = standIn >= 0 ? standIn : DetectInstructionSet();
  int32_t cap = g_SimdCap.load(std::memory_order_relaxed);
  if (cap == kCapUnread) cap = ReadSimdCap();
  return level < cap ? level : cap;
}

void SetForcedDispatchLevel(int32_t level) { g_ForcedLevel.store(level < 0 ? -1 : level, std::memory_order_relaxed); }

void SetStandInMachineLevel(int32_t level) {
  g_StandInLevel.store(level < 0 ? -1 : level, std::memory_order_relaxed);
}

void RereadSimdCap() { ReadSimdCap(); }
