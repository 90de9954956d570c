/*
 * Tests the kernels that combine a source, or one constant value, into a running signal by an
 * amount. The first tests reach each kernel through a table that gives them one call shape, and
 * check worked values, a zero amount, block lengths, aliasing and empty counts. The plain loops
 * that follow restate in fused arithmetic what the AVX copies compute. The last test hands those
 * models, the scalar references and the emulated AVX-512 bodies to the shared copy tester, which
 * needs all of them to agree on argument order and NaN handling.
 */
#include "library/kernels/ZVectorModulation.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorModulationAvx512Emulated_test.cpp).
ZVECTOR_MODULATION_COPIES(Avx512Emulated)

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every mode as one call shape: the constant kernels take src[0] as their value.
using Combine = std::function<void(float* acc, const float* src, int count, float amount)>;

// The name serves both lookup and failure messages. When constant is set, only src[0] is read, so
// a test that walks through src must keep passing its first element.
struct Mode {
  const char* name;
  Combine combine;
  bool constant;
};

// Built on the first call and kept for the whole run, so the references that ModeNamed hands out
// stay valid.
const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"Multiply", [](float* a, const float* s, int n, float k) { CombineMultiply(a, s, n, k); }, false},
      {"Add", [](float* a, const float* s, int n, float k) { CombineAdd(a, s, n, k); }, false},
      {"Subtract", [](float* a, const float* s, int n, float k) { CombineSubtract(a, s, n, k); }, false},
      {"Max", [](float* a, const float* s, int n, float k) { CombineMax(a, s, n, k); }, false},
      {"Min", [](float* a, const float* s, int n, float k) { CombineMin(a, s, n, k); }, false},
      {"AddConstant", [](float* a, const float* s, int n, float k) { CombineAddConstant(a, n, s[0], k); }, true},
      {"SubtractConstant", [](float* a, const float* s, int n, float k) { CombineSubtractConstant(a, n, s[0], k); },
       true},
      {"MaxConstant", [](float* a, const float* s, int n, float k) { CombineMaxConstant(a, n, s[0], k); }, true},
      {"MinConstant", [](float* a, const float* s, int n, float k) { CombineMinConstant(a, n, s[0], k); }, true},
  };
  return modes;
}

// An unknown name records a failure and then returns the first mode, so the caller still holds a
// usable reference and the test goes on to report its other cases. The string_view makes the
// comparison one of characters, not of pointers.
const Mode& ModeNamed(std::string_view name) {
  for (const Mode& m : Modes()) {
    if (name == m.name) return m;
  }
  ADD_FAILURE() << "no mode " << name;
  return Modes()[0];
}

TEST(ZVectorModulation, OneElementPerMode) {
  const ZForcedKernelLevel sse2(kInstructionSetSse2);  // the reference's rounding and NaN rule
  // Max and Min move acc towards the chosen extreme by amount: with acc 0.25, src 0.75 and amount
  // 0.5 the result is 0.25 + 0.5 * (0.75 - 0.25) = 0.5. A negative amount reverses the direction:
  // Multiply with 0.5, 2 and -1 gives 0.5 * (1 + 1 * -1) = 0.
  struct Case {
    const char* mode;
    float acc, src, amount, expected;
  } cases[] = {
      {"Multiply", 0.5f, 0.5f, 1.0f, 0.25f},
      {"Multiply", 0.8f, 0.0f, 0.5f, 0.4f}, // acc * (1 + (src - 1) * amount)
      {"Multiply", 0.5f, 2.0f, -1.0f, 0.0f},
      {"Add", 0.25f, 0.5f, 0.5f, 0.5f},
      {"Add", 0.25f, 0.5f, -1.0f, -0.25f},
      {"Subtract", 0.25f, 0.5f, 0.5f, 0.0f},
      {"Max", 0.25f, 0.75f, 1.0f, 0.75f},
      {"Max", 0.25f, 0.75f, 0.5f, 0.5f},
      {"Max", 0.75f, 0.25f, 1.0f, 0.75f}, // a lower source changes nothing
      {"Max", 0.75f, kNaN, 1.0f, 0.75f},  // nor does NaN
      {"Min", 0.75f, 0.25f, 1.0f, 0.25f},
      {"Min", 0.25f, 0.75f, 1.0f, 0.25f},
      {"Min", 0.25f, kNaN, 0.5f, 0.25f},
      {"AddConstant", 1.0f, 0.5f, -1.0f, 0.5f},
      {"SubtractConstant", 1.0f, 0.5f, 0.5f, 0.75f},
      {"MaxConstant", 0.25f, 0.75f, 0.5f, 0.5f},
      {"MaxConstant", 0.75f, kNaN, 1.0f, 0.75f},
      {"MinConstant", 0.75f, 0.25f, 1.0f, 0.25f},
      {"MinConstant", 0.1f, 0.25f, 1.0f, 0.1f},
  };
  for (const Case& c : cases) {
    // The kernel writes in place, so it works on a copy and the failure message can still print
    // the original value.
    float acc = c.acc;
    ModeNamed(c.mode).combine(&acc, &c.src, 1, c.amount);
    EXPECT_TRUE(SameFloat(acc, c.expected)) << c.mode << " acc " << c.acc << " src " << c.src << " amount "
                                            << c.amount << " gave " << acc;
  }
}

TEST(ZVectorModulation, AmountZeroLeavesTheSignalAlone) {
  const std::vector<float> src = KernelTestSignal(13, 1);
  for (const Mode& m : Modes()) {
    std::vector<float> acc = KernelTestSignal(13, 2);
    const std::vector<float> before = acc;
    m.combine(acc.data(), src.data(), 13, 0.0f);
    // Vector equality compares with ==, so a result of -0 where +0 stood would still pass.
    EXPECT_EQ(acc, before) << m.name;
  }
}

// Blocks of any length equal the elements combined one at a time; the signal source
// may be the running signal itself.
TEST(ZVectorModulation, BlocksMatchSingleElements) {
  for (const Mode& m : Modes()) {
    // These counts leave different remainders for vectors of 4, 8 and 16 floats: 13 leaves 1, 5
    // and 13 elements, while 27 leaves 3, 3 and 11.
    for (int count : {5, 8, 13, 27}) {
      const size_t n = size_t(count);
      const std::vector<float> src = KernelTestSignal(count, 3), start = KernelTestSignal(count, 4);
      std::vector<float> acc = start;
      // A guard element just past the count: the kernel is told only about the first count
      // elements, so any change to 42 means that it wrote beyond its end.
      acc.push_back(42.0f);
      m.combine(acc.data(), src.data(), count, 0.6f);
      EXPECT_EQ(acc[n], 42.0f) << m.name;
      std::vector<float> self = start;
      // Constant modes are left out because s[0] is read before the kernel is called, so aliasing
      // cannot affect them.
      if (!m.constant) m.combine(self.data(), self.data(), count, -0.4f);
      for (size_t i = 0; i < n; ++i) {
        float one = start[i];
        // The block call gave a constant mode src[0] for all its elements, so the single calls
        // must use the same value rather than src[i].
        m.combine(&one, m.constant ? &src[0] : &src[i], 1, 0.6f);
        EXPECT_TRUE(SameFloat(acc[i], one)) << m.name << " " << count << " " << i;
        if (!m.constant) {
          float own = start[i];
          // A separate copy of the source keeps this single call free of aliasing, which makes it
          // a fair yardstick for the aliased block.
          const float old = start[i];
          m.combine(&own, &old, 1, -0.4f);
          EXPECT_TRUE(SameFloat(self[i], own)) << m.name << " from itself, " << i;
        }
      }
    }
  }
}

TEST(ZVectorModulation, MinConstantCapsTheSignal) {
  std::vector<float> acc = KernelTestSignal(13, 5);
  const std::vector<float> before = acc;
  CombineMinConstant(acc.data(), 13, 0.25f, 1.0f);
  // With amount 1 the signal moves all the way to the limit: 0.4 becomes 0.25, while -0.9 stays as
  // it is.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(acc[i], before[i] > 0.25f ? 0.25f : before[i]) << i;
}

TEST(ZVectorModulation, EmptyCountsWriteNothing) {
  for (const Mode& m : Modes()) {
    float acc = 42.0f;
    const float src = 1.0f;
    m.combine(&acc, &src, 0, 1.0f);
    // A negative count is held to the same rule as zero.
    m.combine(&acc, &src, -1, 1.0f);
    EXPECT_EQ(acc, 42.0f) << m.name;
  }
}

// The models of the AVX copies (both levels compute alike; they differ in stepping).
void CombineMultiplyModel(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    // d is a * (1 - src) with a single rounding, and a - amount * d then equals a * (1 + (src - 1)
    // * amount). With a = 0.8, src = 0 and amount = 0.5, d is 0.8 and the result 0.4.
    const float a = acc[i], d = std::fma(-src[i], a, a);
    acc[i] = std::fma(-amount, d, a);
  }
}
// The product is not rounded before the sum, so the last bits may differ from a separate multiply
// and add.
void CombineAddModel(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = std::fma(amount, src[i], acc[i]);
}
// Negating the amount is exact, so this is CombineAddModel with the opposite sign and the same
// single rounding.
void CombineSubtractModel(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = std::fma(-amount, src[i], acc[i]);
}
// max(a, s) and min(a, s): the second operand unless the first compares greater (less).
void CombineMaxModel(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    // The order of the operands decides the NaN case: a > NaN is false, so src is picked and the
    // NaN reaches acc. Writing the test as src > a would keep a instead.
    const float a = acc[i], m = a > src[i] ? a : src[i];
    acc[i] = std::fma(amount, m - a, a);
  }
}
void CombineMinModel(float* acc, const float* src, int count, float amount) {
  for (int i = 0; i < count; ++i) {
    // A NaN source is picked here too, because a < NaN is false.
    const float a = acc[i], m = a < src[i] ? a : src[i];
    acc[i] = std::fma(amount, m - a, a);
  }
}
// The value comes first in the comparison, the reverse of CombineMaxModel. A NaN value therefore
// fails the test and acc is picked, which leaves a finite element unchanged since the difference
// is 0.
void CombineMaxConstantModel(float* acc, int count, float value, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = std::fma(amount, (value > acc[i] ? value : acc[i]) - acc[i], acc[i]);
}
void CombineMinConstantModel(float* acc, int count, float value, float amount) {
  for (int i = 0; i < count; ++i) acc[i] = std::fma(amount, (value < acc[i] ? value : acc[i]) - acc[i], acc[i]);
}

// Pins down where the levels differ: OneElementPerMode expects a NaN source to be ignored at the
// SSE2 level, whereas here the block forms must pass it on and the constant form must not.
TEST(ZVectorModulation, AvxBlockExtremaLetANaNSourceThrough) {
  const float acc = 0.75f, src = kNaN;
  float a = acc, b = acc;
  CombineMaxModel(&a, &src, 1, 1.0f);
  CombineMinModel(&b, &src, 1, 0.5f);
  EXPECT_TRUE(std::isnan(a) && std::isnan(b));
  float c = acc;
  CombineMaxConstantModel(&c, 1, kNaN, 1.0f);
  EXPECT_EQ(c, acc);
  // The real kernel can be forced to AVX2 only on a processor that has it; elsewhere the test
  // covers the models alone.
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    const ZForcedKernelLevel avx2(kInstructionSetAvx2);
    float d = acc;
    CombineMax(&d, &src, 1, 1.0f);
    EXPECT_TRUE(std::isnan(d));
  }
}

TEST(ZVectorModulation, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZKernelTolerance fused = Fused(16);
  // AddConstant and SubtractConstant have no fused model: their scalar reference stands for every
  // level, and their cases below run without the fused tolerance.
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  using Block = ZCombineFn;
  using Constant = ZCombineConstantFn;
  // One model fills both AVX places, as the two levels compute alike; the third entry is the body
  // run on 256-bit halves.
  const ZLevelModels<Block> multiply{CombineMultiplyModel, CombineMultiplyModel, CombineMultiplyAvx512Emulated};
  const ZLevelModels<Block> add{CombineAddModel, CombineAddModel, CombineAddAvx512Emulated};
  const ZLevelModels<Block> subtract{CombineSubtractModel, CombineSubtractModel, CombineSubtractAvx512Emulated};
  const ZLevelModels<Block> max{CombineMaxModel, CombineMaxModel, CombineMaxAvx512Emulated, false};
  const ZLevelModels<Block> min{CombineMinModel, CombineMinModel, CombineMinAvx512Emulated, false};
  const ZLevelModels<Constant> maxConstant{CombineMaxConstantModel, CombineMaxConstantModel,
                                           CombineMaxConstantAvx512Emulated};
  const ZLevelModels<Constant> minConstant{CombineMinConstantModel, CombineMinConstantModel,
                                           CombineMinConstantAvx512Emulated};
  // Each lambda takes its function as auto, so the same arguments reach every version under
  // comparison. F(0) is the running signal and F(1) the source; passing F(0) twice covers the
  // aliased call. Constant kernels take the count before the value and the amount, unlike the
  // block kernels.
  RunKernelCopyTests({
      LevelKernelCase("CombineMultiply", g_CombineMultiply, CombineMultiplyScalar, multiply,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 0.7f); }, fused),
      LevelKernelCase("CombineMultiply with itself, negative amount", g_CombineMultiply, CombineMultiplyScalar, multiply,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, -1.3f); }, fused),
      LevelKernelCase("CombineAdd", g_CombineAdd, CombineAddScalar, add,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 0.45f); }, fused),
      LevelKernelCase("CombineSubtract", g_CombineSubtract, CombineSubtractScalar, subtract,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.5f); }, fused),
      LevelKernelCase("CombineMax", g_CombineMax, CombineMaxScalar, max,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 0.5f); }, fused),
      LevelKernelCase("CombineMax with itself", g_CombineMax, CombineMaxScalar, max,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, 1.0f); }, fused),
      LevelKernelCase("CombineMin", g_CombineMin, CombineMinScalar, min,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, -0.6f); }, fused),
      LevelKernelCase("CombineAddConstant", g_CombineAddConstant, CombineAddConstantScalar,
                      same(CombineAddConstantScalar, CombineAddConstantAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), n, 0.5f, -1.0f); }),
      LevelKernelCase("CombineSubtractConstant", g_CombineSubtractConstant, CombineSubtractConstantScalar,
                      same(CombineSubtractConstantScalar, CombineSubtractConstantAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), n, 0.3f, 0.7f); }),
      LevelKernelCase("CombineMaxConstant", g_CombineMaxConstant, CombineMaxConstantScalar, maxConstant,
                      [](auto f, A& a, int n) { f(a.F(0), n, 0.25f, 0.8f); }, fused),
      LevelKernelCase("CombineMinConstant", g_CombineMinConstant, CombineMinConstantScalar, minConstant,
                      [](auto f, A& a, int n) { f(a.F(0), n, 0.25f, 1.0f); }, fused),
      LevelKernelCase("CombineMinConstant of NaN", g_CombineMinConstant, CombineMinConstantScalar, minConstant,
                      [](auto f, A& a, int n) { f(a.F(0), n, std::numeric_limits<float>::quiet_NaN(), 0.5f); }, fused),
  });
}

} // namespace
