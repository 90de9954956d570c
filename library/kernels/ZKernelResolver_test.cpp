/*
 * Tests how kernel pointers are registered, resolved, capped and raced. The tests that need a
 * known starting state force or stand in a level, which puts the process-wide pointers back to
 * their resolvers, then resolve them by a real call or by ResolveNow and check which copy they
 * hold. Because this state is shared between tests, the hooks have to run before any thread calls
 * a kernel, and the tests that change SORVELIN_SIMD read the cap again when they are done.
 */
#include "library/kernels/ZKernelResolver.h"

#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorMix.h"
#include "library/kernels/ZVectorPan.h"
#include "library/kernels/ZVectorRamp.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/platform/testing/ZAllocationCounter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<ZKernelPointerBase*> AllPointers() {
  std::vector<ZKernelPointerBase*> all;
  for (ZKernelPointerBase* p = ZKernelPointerBase::First(); p; p = p->Next()) all.push_back(p);
  return all;
}

TEST(ZKernelResolver, EveryPointerIsRegisteredOnce) {
  std::set<std::string> names;
  // insert reports false for a name already in the set, so two pointers registered under one name
  // fail here.
  for (ZKernelPointerBase* p : AllPointers()) EXPECT_TRUE(names.insert(p->Name()).second) << p->Name();
  // The uniqueness check would also pass on an empty list, so a few known names have to be found
  // too.
  for (const char* name : {"AnyAbsAtLeast", "Clamp", "ScaleAndOffset", "FillRamp", "StereoPan", "StereoWidthRamp",
                           "MixTwo", "CombineMin", "MidSideToLeftRight", "ScrambleBytes"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
}

TEST(ZKernelResolver, TheLevelPicksTheCopy) {
  struct Case {
    int32_t level;
    ZClampFn clamp;
    ZVectorRampFn fillRamp;
  } cases[] = {
      {0, ClampSse2, FillRampSse2}, {2, ClampSse2, FillRampSse2}, {6, ClampSse2, FillRampSse2},
      {7, ClampSse2, FillRampSse2}, {8, ClampAvx2, FillRampAvx2}, {9, ClampAvx512, FillRampAvx512},
  };
  for (const Case& c : cases) {
    // Forcing a level also returns the pointers to their resolvers, so each case starts
    // unresolved; the first expectation in the loop below checks that.
    const ZForcedKernelLevel forced(c.level);
    for (ZKernelPointerBase* p : AllPointers()) {
      EXPECT_EQ(p->Holds(), ZKernelCopy::Resolver) << p->Name();
      // ResolveNow stores the copy without running it, so level 9 can be checked on a processor
      // that has no AVX-512.
      p->ResolveNow();
      // The functions are compared, not Holds(): a kernel with one function for every level
      // reports Sse2 from Holds() whatever the level.
      EXPECT_TRUE(p->HoldsChoiceFor(c.level)) << p->Name() << " at level " << c.level;
    }
    EXPECT_EQ(g_Clamp.Get(), c.clamp) << c.level;
    EXPECT_EQ(g_FillRamp.Get(), c.fillRamp) << c.level;
    EXPECT_EQ(g_StereoPan.Holds(), KernelCopyForLevel(c.level)) << c.level;
  }
}

TEST(ZKernelResolver, TheEnvironmentCapsTheLevel) {
  const struct {
    const char* simd;
    int32_t machine;
    ZKernelCopy copy;
  } cases[] = {
      {"sse2", 9, ZKernelCopy::Sse2},  {"avx2", 9, ZKernelCopy::Avx2},   {"avx512", 9, ZKernelCopy::Avx512},
      {"avx512", 8, ZKernelCopy::Avx2}, {"bogus", 9, ZKernelCopy::Avx512}, {nullptr, 8, ZKernelCopy::Avx2},
  };
  for (const auto& c : cases) {
    // The order matters: the variable is set, the cap is read from it, and only then are the
    // pointers resolved. The lower of cap and machine wins, so "avx512" on level 8 still gives the
    // AVX2 copy, while "bogus" on level 9 caps nothing.
    const ZScopedEnvironment simd("SORVELIN_SIMD", c.simd);
    ReloadSimdCapForTesting();
    const ZStandInKernelMachine machine(c.machine);
    g_Clamp.ResolveNow();
    g_MixTwo.ResolveNow();
    EXPECT_EQ(g_Clamp.Holds(), c.copy) << (c.simd ? c.simd : "(unset)") << " on level " << c.machine;
    EXPECT_EQ(g_MixTwo.Holds(), c.copy) << (c.simd ? c.simd : "(unset)") << " on level " << c.machine;
  }
  // The scoped variable of the last case is gone by now, but its cap stays in force until it is
  // read again.
  ReloadSimdCapForTesting();
}

// A test of one level runs that level's copies whatever SORVELIN_SIMD says.
TEST(ZKernelResolver, TheEnvironmentDoesNotLowerAForcedLevel) {
  // The cast gives the list a single element type; a bare nullptr would stop the compiler from
  // deducing const char* for the loop.
  for (const char* simd : {"sse2", "avx2", "avx512", static_cast<const char*>(nullptr)}) {
    const ZScopedEnvironment env("SORVELIN_SIMD", simd);
    ReloadSimdCapForTesting();
    for (const int32_t level : {kInstructionSetSse2, kInstructionSetAvx2, kInstructionSetAvx512}) {
      const ZForcedKernelLevel forced(level);
      EXPECT_EQ(KernelDispatchLevel(), level) << (simd ? simd : "(unset)");
      g_Clamp.ResolveNow();
      EXPECT_EQ(g_Clamp.Holds(), KernelCopyForLevel(level)) << (simd ? simd : "(unset)") << " at " << level;
    }
  }
  ReloadSimdCapForTesting();
}

TEST(ZKernelResolver, TheFirstCallComputesWhatLaterCallsDo) {
  // The copies are really run here, so only levels this machine supports are tried.
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZForcedKernelLevel forced(level);
    const std::vector<float> in0 = KernelTestSignal(37, 1), in1 = KernelTestSignal(37, 2);
    std::vector<float> first0(37), first1(37), second0(37), second1(37), ramp1(37), ramp2(37);
    // If the pointer were already resolved, the call below would not be a first call and the
    // comparison would prove nothing.
    ASSERT_EQ(g_StereoPan.Holds(), ZKernelCopy::Resolver);
    StereoPan(first0.data(), first1.data(), in0.data(), in1.data(), 37, 0.8f, -0.3f, false, nullptr);
    EXPECT_TRUE(g_StereoPan.HoldsChoiceFor(level));
    StereoPan(second0.data(), second1.data(), in0.data(), in1.data(), 37, 0.8f, -0.3f, false, nullptr);
    const double end1 = FillRamp(ramp1.data(), 37, 0.1, 0.01);
    const double end2 = FillRamp(ramp2.data(), 37, 0.1, 0.01);
    for (size_t i = 0; i < 37; ++i) {
      EXPECT_TRUE(SameFloat(first0[i], second0[i]) && SameFloat(first1[i], second1[i])) << i;
      EXPECT_TRUE(SameFloat(ramp1[i], ramp2[i])) << i;
    }
    EXPECT_EQ(end1, end2);
  }
}

TEST(ZKernelResolver, AnUncalledPointerKeepsItsResolver) {
  const ZForcedKernelLevel forced(DetectInstructionSet());
  float x[3] = {-2.0f, 0.5f, 2.0f};
  // Clamp turns the values into -1, 0.5 and 1; subtracting each from 1 then gives the 2, 0.5 and 0
  // expected below.
  Clamp(x, x, 3, -1.0f, 1.0f);
  EXPECT_NE(g_Clamp.Holds(), ZKernelCopy::Resolver);
  EXPECT_EQ(g_SubtractFromConstant.Holds(), ZKernelCopy::Resolver);
  SubtractFromConstant(x, x, 3, 1.0f);
  EXPECT_TRUE(g_SubtractFromConstant.HoldsChoiceFor(KernelDispatchLevel()));
  EXPECT_EQ(x[0], 2.0f);
  EXPECT_EQ(x[1], 0.5f);
  EXPECT_EQ(x[2], 0.0f);
}

TEST(ZKernelResolver, CallsAllocateNothing) {
  const ZForcedKernelLevel forced(DetectInstructionSet());
  std::vector<float> a = KernelTestSignal(64, 3), b = KernelTestSignal(64, 4);
  ZAllocationCounter counter;
  // The first round goes through the resolvers and the second calls the stored copies directly;
  // neither may allocate. The signals are built before the counter starts.
  for (int call = 0; call < 2; ++call) {
    Clamp(a.data(), a.data(), 64, -1.0f, 1.0f);
    FillRamp(b.data(), 64, 0.0, 0.5);
    StereoWidth(a.data(), b.data(), a.data(), b.data(), 64, 1.5f, true);
    (void)AnyAbsAtLeast(a.data(), 64, 1e-8f);
  }
  EXPECT_EQ(counter.Count(), 0);
}

// Threads racing the first call through a pointer may store different copies; every
// one of them must compute the result.
TEST(ZKernelResolverThreads, RacingFirstCallsAllComputeTheResult) {
  const std::vector<float> in = KernelTestSignal(1000, 5);
  std::vector<float> expected(1000);
  OffsetScaleAndClampScalar(expected.data(), in.data(), 1000, 1.0f, 0.5f, 0.0f, 1.0f);
  for (int round = 0; round < 20; ++round) {
    // Returning to detection also resets the pointers, so each round races a fresh first call. It
    // has to happen before the threads start.
    ForceKernelLevelForTesting(-1);
    std::vector<std::vector<float>> outs(4, std::vector<float>(1000));
    std::vector<std::thread> threads;
    for (auto& out : outs) {
      threads.emplace_back([&in, &out] { OffsetScaleAndClamp(out.data(), in.data(), 1000, 1.0f, 0.5f, 0.0f, 1.0f); });
    }
    for (std::thread& t : threads) t.join();
    for (const auto& out : outs) {
      for (size_t i = 0; i < 1000; ++i) ASSERT_TRUE(SameFloat(out[i], expected[i])) << round << " " << i;
    }
    EXPECT_TRUE(g_OffsetScaleAndClamp.HoldsChoiceFor(KernelDispatchLevel()));
  }
}

// The first calls may race to resolve the kernel pointers; every thread gets the same
// results.
TEST(ZVectorKernelThreads, FirstUseFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<double> next(4);
  std::vector<std::vector<float>> blocks(4, std::vector<float>(16));
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it; each thread writes only
    // its own slot and block.
    threads.emplace_back([&, t] { next[size_t(t)] = FillRamp(blocks[size_t(t)].data(), 16, 0.0, 0.5); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) {
    // Sixteen steps of 0.5 from 0 end at 8, the value that would follow the last one written.
    EXPECT_EQ(next[size_t(t)], 8.0);
    EXPECT_EQ(blocks[size_t(t)], blocks[0]);
  }
}

} // namespace
