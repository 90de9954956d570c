/*
 * Runs the level detection on simulated processors whose CPUID and XCR0 values are altered one
 * feature at a time, then compares the real machine with the compiler's view. Simulated runs use a
 * cache of their own, so they neither read nor change the level stored for the process. Other
 * tests cover the reuse of a cached level, a race between two first callers and the parsing of the
 * cap text.
 */
#include "library/platform/ZProcessorFeatures.h"

#include "library/platform/testing/ZProcessorFeaturesFake.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

using Fake = ZProcessorFeaturesFake;

// A fresh cache on each call forces a real detection; a shared one would return the first
// processor's level for all the others.
int32_t Detect(Fake& cpu) {
  std::atomic<int32_t> cache{-1};
  return DetectInstructionSet(cpu, cache);
}

// `change` edits a full AVX-512 processor, and `level` is what detection must then give.
struct LevelCase {
  const char* processor;
  std::function<void(Fake&)> change;
  int32_t level;
};

// Detection stops at the first missing step, so a processor keeps the level below it even when
// higher feature bits are still set. XCR0 value 0x67 has bits 5 and 6 but not 7, which fails the
// AVX-512 state test and gives 8; 0x3 lacks the AVX bit 2 and gives 6.
TEST(ZProcessorFeatures, LevelsOfMadeUpProcessors) {
  const LevelCase cases[] = {
      {"AVX-512 with OS state", [](Fake&) {}, 9},
      {"AVX-512 state in leaf 0Dh but not in XCR0", [](Fake& c) { c.xcr0 = 0x7; }, 8},
      {"XCR0 without the ZMM16-31 state", [](Fake& c) { c.xcr0 = 0x67; }, 8},
      {"AVX-512 F without DQ, BW and VL", [](Fake& c) { c.Leaf(7).ebx = (1u << 5) | (1u << 16); }, 8},
      {"highest basic leaf 7 hides leaf 0Dh", [](Fake& c) { c.Leaf(0).eax = 7; }, 8},
      {"AVX2 without FMA", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 12); }, 7},
      {"highest basic leaf 6 with stale leaf-7 bits", [](Fake& c) { c.Leaf(0).eax = 6; }, 7},
      {"AVX without AVX2", [](Fake& c) { c.Leaf(7).ebx = 0; }, 7},
      {"AVX2 processor, OS without AVX state", [](Fake& c) { c.xcr0 = 0x3; }, 6},
      {"OS without SSE state", [](Fake& c) { c.xcr0 = 0x4; }, 6},
      {"no AVX", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 28); }, 6},
      {"no OSXSAVE", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 27); }, 6},
      {"SSE4.2 without POPCNT", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 23); }, 5},
      {"POPCNT without SSE4.2", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 20); }, 5},
      {"no SSE4.1", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 19); }, 4},
      {"no SSSE3", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 9); }, 3},
      {"no SSE3", [](Fake& c) { c.Leaf(1).ecx &= ~(1u << 0); }, 2},
      {"no SSE2", [](Fake& c) { c.Leaf(1).edx &= ~(1u << 26); }, 1},
      {"no CMOV", [](Fake& c) { c.Leaf(1).edx &= ~(1u << 15); }, 0},
      {"no basic leaf", [](Fake& c) { c.Leaf(0).eax = 0; }, 0},
  };
  for (const LevelCase& c : cases) {
    // Built anew for each case, so that one case's change does not carry over into the next.
    Fake cpu = Fake::Avx512Machine();
    c.change(cpu);
    EXPECT_EQ(Detect(cpu), c.level) << c.processor;
    EXPECT_EQ(cpu.xgetbvFaults, 0) << c.processor;
  }
}

TEST(ZProcessorFeatures, NoXgetbvWithoutOsxsave) {
  Fake cpu = Fake::Avx512Machine();
  // Bit 27 of leaf 1 ECX is OSXSAVE. Detection must return 6 before it gets to XGETBV, which would
  // fault on a real processor in this state.
  cpu.Leaf(1).ecx &= ~(1u << 27);
  EXPECT_EQ(Detect(cpu), 6);
  EXPECT_EQ(cpu.xgetbvCalls, 0);
}

TEST(ZProcessorFeatures, SecondCallReadsNothing) {
  // Level 0 is a valid cached result, distinct from the -1 that means not yet detected. The
  // unusable processor shows that 0 is not detected again.
  for (const bool usable : {true, false}) {
    Fake cpu = Fake::Avx2Machine();
    if (!usable) cpu.Leaf(1).edx = 0;
    std::atomic<int32_t> cache{-1};
    const int32_t first = DetectInstructionSet(cpu, cache);
    EXPECT_EQ(first, usable ? 8 : 0);
    // The counters are noted after the first detection, so any later read of the processor would
    // raise them.
    const int cpuid = cpu.cpuidCalls, xgetbv = cpu.xgetbvCalls;
    EXPECT_EQ(DetectInstructionSet(cpu, cache), first);
    EXPECT_EQ(cpu.cpuidCalls, cpuid);
    EXPECT_EQ(cpu.xgetbvCalls, xgetbv);
  }
}

// A caller racing the first detection reads "not detected" and detects on its own, or
// reads the final level: never a level confirmed halfway (0, 6 or 7 on the way to 9).
TEST(ZProcessorFeaturesThreads, ARacingCallerNeverSeesAPartialLevel) {
  // Passes calls on to a simulated processor but runs a hook first when leaf 7 is read, which is a
  // fixed point in the middle of detection.
  struct Blocking final : ZProcessorFeatures {
    Fake cpu = Fake::Avx512Machine();
    std::function<void()> whileInLeaf7;
    ZCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
      // By now the detection has read leaves 0 and 1 and XCR0 (levels 0 to 7 confirmed).
      if (leaf == 7 && subleaf == 0 && whileInLeaf7) whileInLeaf7();
      return cpu.Cpuid(leaf, subleaf);
    }
    uint64_t Xgetbv(uint32_t index) override { return cpu.Xgetbv(index); }
  } first;
  std::atomic<int32_t> cache{-1};
  Fake second = Fake::Avx512Machine();
  // -2 is neither a level nor the undetected mark, so a second caller that never ran would fail
  // the checks below.
  int32_t seen = -2, secondResult = -2;
  // The first detection blocks inside CPUID leaf 7 until a second caller on another
  // thread has read the cache and returned.
  first.whileInLeaf7 = [&] {
    // A real second thread would hang at the join if detection held a lock while reading the
    // processor.
    std::thread other([&] {
      seen = cache.load();
      secondResult = DetectInstructionSet(second, cache);
    });
    // Joining inside the hook makes the second caller finish while the first is still detecting,
    // and makes its two results readable here without a race.
    other.join();
  };
  EXPECT_EQ(DetectInstructionSet(first, cache), 9);
  EXPECT_TRUE(seen == -1 || seen == 9) << seen;
  EXPECT_EQ(secondResult, 9);
  // The second caller has its own processor, so its counter tells whether it detected the level
  // itself or took it from the cache.
  EXPECT_EQ(second.cpuidCalls > 0, seen == -1) << "a caller that finds nothing detects on its own";
  EXPECT_EQ(cache.load(), 9);
}

// The whole text must match apart from case, so "avx" and "sse2 " with its trailing space cap
// nothing and give 9, as do null and empty text.
TEST(ZProcessorFeatures, SimdCapFromText) {
  const struct {
    const char* text;
    int32_t cap;
  } cases[] = {{"sse2", 2}, {"SSE2", 2}, {"avx2", 8}, {"avx512", 9}, {"Avx512", 9},
               {nullptr, 9}, {"", 9},   {"avx", 9},   {"sse2 ", 9}, {"neon", 9}};
  for (const auto& c : cases) EXPECT_EQ(SimdCapFromText(c.text), c.cap) << (c.text ? c.text : "(null)");
}

// The compiler's own processor model reads the same flags and OS state.
TEST(ZProcessorFeatures, ThisMachineAgreesWithTheCompilersModel) {
  // This call bypasses the forced level and SORVELIN_SIMD, so neither can upset the comparison
  // with the hardware.
  const int32_t level = DetectInstructionSet();
  EXPECT_EQ(DetectInstructionSet(), level);
  EXPECT_GE(level, kInstructionSetSse2);
  __builtin_cpu_init();
  // Level 8 asks for FMA as well as AVX2, so the compiler's answer must combine both to be
  // comparable.
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  EXPECT_EQ(level >= kInstructionSetAvx2, avx2);
  EXPECT_EQ(level >= kInstructionSetAvx512, avx512);
  // Level 6 needs SSE4.2 and POPCNT together; a processor with only one of them stays at 5.
  EXPECT_EQ(level >= 6, __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt"));
}

} // namespace
