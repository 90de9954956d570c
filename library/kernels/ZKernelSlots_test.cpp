#include "library/kernels/ZKernelSlots.h"

#include "library/kernels/testing/ZKernelLevels.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test must come first: for a 5-character name and the tail "Avx512" the subtraction 5
  // - 6 would wrap, and substr would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// There is no bounds check, so n must lie in 0 to 165; a negative n would turn into a huge index.
const ZKernelSlot& Slot(int n) { return KernelSlots()[size_t(n)]; }

TEST(ZKernelSlots, OneRowPerSlotInOrder) {
  // A fatal assertion, because the loops below index up to kKernelSlotCount - 1 whatever the real
  // size.
  ASSERT_EQ(KernelSlots().size(), size_t(kKernelSlotCount));
  std::set<const ZKernelPointerBase*> seen;
  for (int n = 0; n < kKernelSlotCount; ++n) {
    const ZKernelSlot& s = Slot(n);
    EXPECT_EQ(s.slot, n);
    // Slots 95 and 128 are served by AVX-512 members, 151 by its SSE2 member.
    const std::string_view avx2 = s.avx2Name, avx512 = s.avx512Name;
    const char* avx2Suffix = n == 95 || n == 128 ? "Avx512" : n == 151 ? "Sse2" : "Avx2";
    // Slot 154 is an exception on this side only: its AVX2 name has the usual suffix, while its
    // AVX-512 name ends in Sse2.
    const char* avx512Suffix = n == 151 || n == 154 ? "Sse2" : "Avx512";
    EXPECT_TRUE(EndsWith(avx2, avx2Suffix)) << n << " " << avx2;
    EXPECT_TRUE(EndsWith(avx512, avx512Suffix)) << n << " " << avx512;
    // Nulls stay out of the set, so two empty slots are not reported as a repeated kernel; the
    // loop below reports them.
    if (s.pointer) {
      EXPECT_TRUE(seen.insert(s.pointer).second) << "slot " << n << " repeats " << s.pointer->Name();
    }
  }
  for (int n = 0; n < kKernelSlotCount; ++n) EXPECT_NE(Slot(n).pointer, nullptr) << n;
}

TEST(ZKernelSlots, RowsNameTheirKernels) {
  const struct {
    int slot;
    const char* pointer;
    const char* avx2;
    const char* avx512;
  } cases[] = {
      {0, "WaveTableLookupLinear", "WavetableLinearAvx2", "WavetableLookupLinearAvx512"},
      {9, "ShapedLookupBend", "WavetableSymmetryAvx2", "WavetableSkewPhaseAvx512"},
      {37, "ShapedLookupSelfModulateTwice", "ShapeDoubleSelfWarpAvx2", "WavetableNestedDepth2Avx512"},
      {41, "FillRamp", "RampFillAvx2", "FillRampAvx512"},
      {45, "Clamp", "ClampRangeAvx2", "ClampToRangeAvx512"},
      {54, "ScaleAndOffset", "ScaleOffsetAvx2", "ScaleThenOffsetAvx512"},
      {64, "MixTwoPerSampleInPlace", "ScaleAndMultiplyAddAvx2", "CrossfadeByBlocksAvx512"},
      {84, "ScaleGeometric", "GeometricWeightAvx2", "GeometricWeightingAvx512"},
      {93, "CombineMin", "ModMinSignalAvx2", "LowerTowardBlockAvx512"},
      {95, "SegmentLinearAtFloat", "CurveLinearMapFloatAvx512", "CurveLinearArrayAvx512"},
      {104, "SegmentQuarticPairAtFloat", "CurveQuarticSplitMapFloatAvx2", "CurveQuarticTwoPartArrayAvx512"},
      {117, "SegmentSineAtFloat", "CurveSineMapFloatAvx2", "CurveCosineArrayAvx512"},
      {118, "FillRampDouble", "RampDoubleAvx2", "FillRampDoubleAvx512"},
      {150, "SegmentSineAtDouble", "CurveSineMapDoubleAvx2", "CurveCosineArrayDoubleAvx512"},
      {151, "FillResamplePositions", "FixedPointPositionsSse2", "FixedPointPositionsSse2"},
      {154, "ScrambleBytes", "ScrambleBytesAvx2", "ScrambleBytesSse2"},
      {165, "ProcessFilterCascadeIndirect", "FilterCascadeIndirectAvx2", "FilterCascadeProcessIndirectAvx512"},
  };
  for (const auto& c : cases) {
    const ZKernelSlot& s = Slot(c.slot);
    // Stops the test at a null pointer, since the next line calls through it.
    ASSERT_NE(s.pointer, nullptr) << c.slot;
    EXPECT_STREQ(s.pointer->Name(), c.pointer) << c.slot;
    EXPECT_STREQ(s.avx2Name, c.avx2) << c.slot;
    EXPECT_STREQ(s.avx512Name, c.avx512) << c.slot;
  }
}

TEST(ZKernelSlots, EveryPointerHoldsTheMemberOfItsRule) {
  for (const int32_t level : {kInstructionSetAvx, kInstructionSetAvx2, kInstructionSetAvx512}) {
    // Resolving stores a member without calling it, so levels this processor lacks are
    // checked as well.
    const ZForcedKernelLevel forced(level);
    for (const ZKernelSlot& s : KernelSlots()) {
      if (!s.pointer) continue;
      s.pointer->ResolveNow();
      EXPECT_TRUE(s.pointer->HoldsCopy(ExpectedSlotCopy(s, level))) << "slot " << s.slot << " at level " << level;
    }
  }
  // Fixed expectations pin down ExpectedSlotCopy itself, which the loop above takes as its
  // reference.
  const auto at = [](int slot, int32_t level) { return ExpectedSlotCopy(Slot(slot), level); };
  for (const int32_t level : {kInstructionSetAvx, kInstructionSetAvx2, kInstructionSetAvx512})
    EXPECT_EQ(at(151, level), ZKernelCopy::Sse2);
  EXPECT_EQ(at(154, kInstructionSetAvx2), ZKernelCopy::Avx2);
  EXPECT_EQ(at(154, kInstructionSetAvx512), ZKernelCopy::Sse2);
  EXPECT_EQ(at(45, kInstructionSetAvx), ZKernelCopy::Sse2);
  EXPECT_EQ(at(45, kInstructionSetAvx2), ZKernelCopy::Avx2);
  EXPECT_EQ(at(45, kInstructionSetAvx512), ZKernelCopy::Avx512);
  // ExpectedSlotCopy reads only the rule, so a handmade row can do without a pointer and names.
  const ZKernelSlot avx512AtAvx2{95, nullptr, "", "", ZSlotRule::kAvx512MemberAtAvx2};
  EXPECT_EQ(ExpectedSlotCopy(avx512AtAvx2, kInstructionSetAvx2), ZKernelCopy::Avx512);
  EXPECT_EQ(ExpectedSlotCopy(avx512AtAvx2, kInstructionSetAvx), ZKernelCopy::Sse2);
}

TEST(ZKernelSlots, TheAvx2CapGivesTheLevel8ChoicesOnAnAvx512Processor) {
  {
    // Set before the reload, so that the reload sees it; the inner block ends its scope before the
    // closing reload.
    const ZScopedEnvironment simd("SORVELIN_SIMD", "avx2");
    ReloadSimdCapForTesting();
    const ZStandInKernelMachine machine(kInstructionSetAvx512);
    for (const ZKernelSlot& s : KernelSlots()) {
      if (!s.pointer) continue;
      s.pointer->ResolveNow();
      // The level expected is AVX2, not the machine's: slot 154 must hold its AVX2 member here,
      // where AVX-512 would give SSE2.
      EXPECT_TRUE(s.pointer->HoldsCopy(ExpectedSlotCopy(s, kInstructionSetAvx2))) << "slot " << s.slot;
    }
  }
  ReloadSimdCapForTesting();
}

} // namespace
