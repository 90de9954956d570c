// ZProcessorFeaturesFake.h
//
// A processor made up for tests: CPUID leaves and XCR0 are set by hand, and every
// reading is counted. Leaves not set read as zero; XGETBV on a processor without OSXSAVE
// is counted as a fault, as the real instruction would raise one.
//
//   ZProcessorFeaturesFake cpu = ZProcessorFeaturesFake::Avx2Machine();
//   cpu.xcr0 &= ~uint64_t(4);                           // OS without AVX state
//   std::atomic<int32_t> cache{-1};
//   EXPECT_EQ(DetectInstructionSet(cpu, cache), 6);
#pragma once

#include "library/platform/ZProcessorFeatures.h"

#include <map>
#include <utility>

class ZProcessorFeaturesFake final : public ZProcessorFeatures {
public:
  std::map<std::pair<uint32_t, uint32_t>, ZCpuidResult> leaves;
  uint64_t xcr0 = 0;
  int cpuidCalls = 0;
  int xgetbvCalls = 0;
  int xgetbvFaults = 0;

  ZCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
    ++cpuidCalls;
    const auto it = leaves.find({leaf, subleaf});
    return it == leaves.end() ? ZCpuidResult{} : it->second;
  }

  uint64_t Xgetbv(uint32_t index) override {
    ++xgetbvCalls;
    if (!(Leaf(1).ecx & (1u << 27))) ++xgetbvFaults;
    return index == 0 ? xcr0 : 0;
  }

  ZCpuidResult& Leaf(uint32_t leaf, uint32_t subleaf = 0) { return leaves[{leaf, subleaf}]; }

  // A processor with everything up to AVX2 and FMA, its OS saving SSE and AVX state.
  static ZProcessorFeaturesFake Avx2Machine() {
    ZProcessorFeaturesFake cpu;
    cpu.Leaf(0).eax = 0xD;
    cpu.Leaf(1).edx = (1u << 0) | (1u << 15) | (1u << 23) | (1u << 24) | (1u << 25) | (1u << 26);
    cpu.Leaf(1).ecx = (1u << 0) | (1u << 9) | (1u << 12) | (1u << 19) | (1u << 20) | (1u << 23) | (1u << 27) |
                      (1u << 28);
    cpu.Leaf(7).ebx = 1u << 5;
    cpu.xcr0 = 0x7;
    return cpu;
  }

  // Avx2Machine with AVX-512 F, DQ, BW, VL and the OS saving opmask and ZMM state.
  static ZProcessorFeaturesFake Avx512Machine() {
    ZProcessorFeaturesFake cpu = Avx2Machine();
    cpu.Leaf(7).ebx |= (1u << 16) | (1u << 17) | (1u << 30) | (1u << 31);
    cpu.Leaf(0xD).eax = 0xE7;
    cpu.xcr0 = 0xE7;
    return cpu;
  }
};
