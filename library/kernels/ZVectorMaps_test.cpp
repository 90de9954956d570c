/*
 * Checks the block maps in two ways. The first tests call the public functions, and so whichever
 * copy the kernel pointers select, with hand-computed values, block ends and empty counts. The
 * later ones fetch the copy of each level this machine can run, add the AVX-512 body on 256-bit
 * halves, and compare them with fixed results or with the scalar references. A table of named maps
 * with fixed constants lets several tests loop over kernels that have different parameters.
 */
#include "library/kernels/ZVectorMaps.h"

#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorMapsAvx512Emulated_test.cpp).
ZVECTOR_MAPS_COPIES(Avx512Emulated)

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

using MapFn = std::function<void(float* out, const float* in, int count)>;

// Gives kernels with different parameters one call shape; the name links a MapCase to its map.
struct NamedMap {
  const char* name;
  MapFn map;
};

// Built on the first call and kept, so the returned reference stays valid. The constants send
// -1..1 to 0..1 for OffsetAndScale and -80..0 to 0..1 for OffsetScaleAndClamp. Clamp and
// ScaleAndOffset are not in the list; the tests by level further down cover them.
const std::vector<NamedMap>& Maps() {
  static const std::vector<NamedMap> maps = {
      {"FractionalPart", [](float* o, const float* i, int n) { FractionalPart(o, i, n); }},
      {"SubtractFromConstant", [](float* o, const float* i, int n) { SubtractFromConstant(o, i, n, 1.0f); }},
      {"OffsetAndScale", [](float* o, const float* i, int n) { OffsetAndScale(o, i, n, 1.0f, 0.5f); }},
      {"OffsetScaleAndClamp",
       [](float* o, const float* i, int n) { OffsetScaleAndClamp(o, i, n, 80.0f, 0.0125f, 0.0f, 1.0f); }},
      {"NegateInPlace",
       [](float* o, const float* i, int n) {
         // The kernel has only one array, so the input is copied to the output first. The copy
         // length is held at 0 for a negative n, since std::copy needs a valid range, while the
         // kernel still receives n itself.
         std::copy(i, i + (n > 0 ? n : 0), o);
         NegateInPlace(o, n);
       }},
  };
  return maps;
}

struct MapCase {
  const char* kernel;
  float in;
  float expected;
};

// Expected values follow from the constants in Maps(): for OffsetScaleAndClamp, -40 gives (-40 +
// 80) * 0.0125 = 0.5, 6 gives 1.075 and is cut to 1, and -200 gives -1.5 and is raised to 0.
TEST(ZVectorMaps, SingleValues) {
  const MapCase cases[] = {
      {"FractionalPart", 2.75f, 0.75f},
      {"FractionalPart", -2.75f, 0.25f},
      {"FractionalPart", -1e-9f, 1.0f}, // 1 - 1e-9 rounds to 1 in float
      {"FractionalPart", 16777216.0f, 0.0f},
      {"FractionalPart", -0.0f, 0.0f},
      {"FractionalPart", kInf, kNaN},
      {"FractionalPart", kNaN, kNaN},
      {"SubtractFromConstant", 0.25f, 0.75f},
      {"SubtractFromConstant", kNaN, kNaN},
      {"OffsetAndScale", -1.0f, 0.0f},
      {"OffsetAndScale", 1.0f, 1.0f},
      {"OffsetAndScale", 0.0f, 0.5f},
      {"OffsetScaleAndClamp", -80.0f, 0.0f},
      {"OffsetScaleAndClamp", -40.0f, 0.5f},
      {"OffsetScaleAndClamp", 0.0f, 1.0f},
      {"OffsetScaleAndClamp", 6.0f, 1.0f},
      {"OffsetScaleAndClamp", -200.0f, 0.0f},
      {"OffsetScaleAndClamp", kNaN, 1.0f}, // a failed comparison picks the bound
      {"NegateInPlace", 0.0f, -0.0f},
      {"NegateInPlace", -1.5f, 1.5f},
      {"NegateInPlace", kInf, -kInf},
  };
  for (const MapCase& c : cases) {
    int found = 0;
    for (const NamedMap& m : Maps()) {
      if (std::string_view(m.name) != c.kernel) continue;
      ++found;
      float out = 123.0f;
      m.map(&out, &c.in, 1);
      // A plain == would fail the rows that expect NaN, because NaN never equals itself.
      EXPECT_TRUE(SameFloat(out, c.expected)) << c.kernel << "(" << c.in << ") gave " << out;
    }
    // Without this count a misspelled kernel name would match no map and its row would pass
    // unchecked.
    EXPECT_EQ(found, 1) << c.kernel;
  }
}

TEST(ZVectorMaps, NegateFlipsOnlyTheSignBitOfANaN) {
  float a = std::bit_cast<float>(0x7FC01234u);
  NegateInPlace(&a, 1);
  // Compared as bits, since two NaNs never compare equal; only the top bit differs from the input.
  EXPECT_EQ(std::bit_cast<uint32_t>(a), 0xFFC01234u);
}

TEST(ZVectorMaps, ClampWithInvertedBoundsGivesTheLowBound) {
  const float in[] = {-5.0f, 0.5f, 5.0f, kNaN};
  float out[4];
  // Offset 0 and scale 1 leave the input as it is, so only the clamp acts. With lo = 1 and hi =
  // -1, 0.5 goes to -1 and then to 1; NaN takes the same path.
  OffsetScaleAndClamp(out, in, 4, 0.0f, 1.0f, 1.0f, -1.0f);
  for (float x : out) EXPECT_EQ(x, 1.0f);
}

// Every element of a longer block, in place or not, equals the same element mapped alone,
// so no element is lost or computed differently at the end of a block.
TEST(ZVectorMaps, BlocksMatchSingleElementsInAndOutOfPlace) {
  for (const NamedMap& m : Maps()) {
    // On AVX2, 33 is one main step of 32 and a single element; on AVX-512 it is four 8-lane steps
    // and a single element. 7 leaves only single elements on both.
    for (int count : {1, 7, 8, 13, 33}) {
      std::vector<float> in = KernelTestSignal(count, 3);
      // Puts the input whose fractional part rounds up to exactly 1 at the start of the block,
      // where longer counts handle it in a vector.
      in[0] = -1e-9f;
      // The extra last element is a marker that shows a write past the block.
      std::vector<float> out(size_t(count) + 1, 42.0f), inPlace = in;
      m.map(out.data(), in.data(), count);
      m.map(inPlace.data(), inPlace.data(), count);
      EXPECT_EQ(out[size_t(count)], 42.0f) << m.name << ": wrote past the block";
      for (int i = 0; i < count; ++i) {
        // The expected value comes from the same map at count 1, so this loop tests the stepping;
        // the formulas themselves are checked in SingleValues.
        float single;
        m.map(&single, &in[size_t(i)], 1);
        EXPECT_TRUE(SameFloat(out[size_t(i)], single)) << m.name << " count " << count << " element " << i;
        EXPECT_TRUE(SameFloat(inPlace[size_t(i)], single)) << m.name << " in place, element " << i;
      }
    }
  }
}

TEST(ZVectorMaps, EmptyCountsWriteNothing) {
  for (const NamedMap& m : Maps()) {
    for (int count : {0, -1}) {
      const float in = 0.3f;
      float out = 42.0f;
      m.map(&out, &in, count);
      EXPECT_EQ(out, 42.0f) << m.name;
    }
  }
}

TEST(ZVectorMaps, AnyAbsAtLeast) {
  // The silence threshold, as single precision.
  const float threshold = std::bit_cast<float>(0x322BCC77u);
  // Ties the bit pattern to the literal 1e-8f that other tests pass.
  EXPECT_EQ(threshold, 1e-8f);
  struct Case {
    std::vector<float> block;
    float threshold;
    bool expected;
  } cases[] = {
      {{0.0f, 5e-9f, -2e-8f}, threshold, true},
      {{0.0f, kNaN, 5e-9f}, threshold, false}, // NaN never counts
      {{kNaN, kNaN}, threshold, false},
      {{0.0f, -threshold}, threshold, true}, // reaching the threshold is enough
      {{0.0f, std::nextafter(threshold, 0.0f)}, threshold, false},
      {{-kInf}, threshold, true},
      {{1.0f}, kNaN, false},
      {{}, threshold, false},
      {{-0.5f}, 0.0f, true},
  };
  // These blocks have at most three elements, too few for a vector step, so they exercise the
  // single-element loop. The empty block's data() may be null, which is fine because a count of 0
  // reads nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(AnyAbsAtLeast(c.block.data(), int(c.block.size()), c.threshold), c.expected)
        << "block of " << c.block.size();
  }
  // A loud sample behind the pointer, so a kernel that read even one element for these counts
  // would return true.
  const float loud = 1.0f;
  EXPECT_FALSE(AnyAbsAtLeast(&loud, 0, threshold));
  EXPECT_FALSE(AnyAbsAtLeast(&loud, -5, threshold));
}

TEST(ZVectorMaps, AnyAbsAtLeastFindsALoudSampleAtTheEndOfALongBlock) {
  // 1027 is 1024 + 3, and 1024 is a whole number of vector steps at each level, so the last three
  // elements are left to the single-element loop.
  std::vector<float> block(1027, 1e-9f);
  EXPECT_FALSE(AnyAbsAtLeast(block.data(), 1027, 1e-8f));
  block.back() = -0.5f;
  EXPECT_TRUE(AnyAbsAtLeast(block.data(), 1027, 1e-8f));
  // The loud sample sits at index 1026, just outside this count.
  EXPECT_FALSE(AnyAbsAtLeast(block.data(), 1026, 1e-8f));
}

// The special values every level's documents name, through the copies this machine runs,
// the AVX-512 body on 256-bit halves (and so the AVX-512 stepping).
TEST(ZVectorMaps, SpecialValuesAtEveryLevel) {
  // One copy of each kernel under test, held as plain function pointers so that a level can be
  // called directly instead of through the kernel pointer's choice.
  struct Set {
    const char* what;
    ZClampFn clamp;
    ZFractionalPartFn fraction;
    ZAnyAbsAtLeastFn any;
    ZNegateInPlaceFn negate;
  };
  std::vector<Set> sets;
  for (const int32_t level : KernelLevelsOnThisMachine()) {
    const ZKernelCopy copy = KernelCopyForLevel(level);
    sets.push_back({"level", g_Clamp.Copy(copy), g_FractionalPart.Copy(copy), g_AnyAbsAtLeast.Copy(copy),
                    g_NegateInPlace.Copy(copy)});
  }
  // The 256-bit halves need AVX2, so this body must not be called on a processor without it.
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    sets.push_back({"AVX-512 body", ClampAvx512Emulated, FractionalPartAvx512Emulated, AnyAbsAtLeastAvx512Emulated,
                    NegateInPlaceAvx512Emulated});
  }
  for (const Set& k : sets) {
    // 70 is two AVX2 main steps or one AVX-512 main step, plus 6 elements; 9 is an 8-lane step and
    // a single element on AVX-512, but nine single elements on AVX2.
    for (int n : {1, 9, 70}) {  // single elements, 8-lane steps and main steps
      std::vector<float> in(size_t(n), kNaN), out(static_cast<size_t>(n));
      k.clamp(out.data(), in.data(), n, -1.0f, 1.0f);
      for (float x : out) EXPECT_EQ(x, 1.0f) << k.what << " " << n;
      in.assign(size_t(n), 0.5f);
      // Bounds are inverted here: 0.5 < 0 fails and gives hi = 0, then 0 > 1 fails and gives lo =
      // 1.
      k.clamp(out.data(), in.data(), n, 1.0f, 0.0f);
      for (float x : out) EXPECT_EQ(x, 1.0f) << k.what << " " << n;
      in.assign(size_t(n), -1e-10f);
      // -0.25 - (-1) = 0.75 needs a floor that rounds down; truncation toward zero would leave
      // -0.25.
      in[0] = -0.25f;
      k.fraction(out.data(), in.data(), n);
      EXPECT_EQ(out[0], 0.75f) << k.what;
      for (int i = 1; i < n; ++i) EXPECT_EQ(out[size_t(i)], 1.0f) << k.what << " " << i;
      std::vector<float> quiet(size_t(n), 0.0f);
      // Only the last element counts, it is negative, and it equals the threshold in magnitude, so
      // one check covers reaching the end, the absolute value and the inclusive comparison.
      quiet.back() = -1e-8f;
      EXPECT_TRUE(k.any(quiet.data(), n, 1e-8f)) << k.what << " " << n;
      EXPECT_FALSE(k.any(std::vector<float>(size_t(n), kNaN).data(), n, 1e-8f)) << k.what << " " << n;
      std::vector<float> signs(size_t(n), 0.0f);
      signs[0] = std::bit_cast<float>(0x7FC01234u);
      k.negate(signs.data(), n);
      EXPECT_EQ(std::bit_cast<uint32_t>(signs[0]), 0xFFC01234u) << k.what;
      // Read as bits because -0 == +0 would hide a zero whose sign was not flipped.
      for (int i = 1; i < n; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(signs[size_t(i)]), 0x80000000u) << k.what;
    }
  }
}

// ScaleAndOffset at both AVX levels: one fused multiply-add per element.
void ScaleAndOffsetFused(float* out, const float* in, int count, float scale, float offset) {
  // std::fma rounds once, unlike the scalar reference, so the AVX copies need this model of their
  // own.
  for (int i = 0; i < count; ++i) out[i] = std::fma(in[i], scale, offset);
}

TEST(ZVectorMaps, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZKernelData wide = ZKernelData::Wide;
  // These kernels have no product feeding a sum, so there is nothing to fuse and the scalar
  // reference is the model for every level.
  const auto same = [](auto reference, auto emulated) { return ReferenceAtEveryLevel(reference, emulated); };
  // In order, the models for AVX2 and AVX-512, then the body on 256-bit halves.
  const ZLevelModels<ZScaleAndOffsetFn> fused{ScaleAndOffsetFused, ScaleAndOffsetFused, ScaleAndOffsetAvx512Emulated};
  // Each lambda receives a copy as f and must pass the same arguments whichever copy it is; F(0)
  // is the array written, and passing it twice makes the in-place cases. With a NaN lower bound, t
  // > lo always fails, so every output of that case is NaN.
  RunKernelCopyTests({
      LevelKernelCase("AnyAbsAtLeast 1e-8", g_AnyAbsAtLeast, AnyAbsAtLeastScalar,
                      same(AnyAbsAtLeastScalar, AnyAbsAtLeastAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, 1e-8f); }),
      LevelKernelCase("AnyAbsAtLeast rare", g_AnyAbsAtLeast, AnyAbsAtLeastScalar,
                      same(AnyAbsAtLeastScalar, AnyAbsAtLeastAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, 1.9995f); }),
      LevelKernelCase("AnyAbsAtLeast only infinities", g_AnyAbsAtLeast, AnyAbsAtLeastScalar,
                      same(AnyAbsAtLeastScalar, AnyAbsAtLeastAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, 1e31f); }, {}, wide),
      LevelKernelCase("AnyAbsAtLeast NaN threshold", g_AnyAbsAtLeast, AnyAbsAtLeastScalar,
                      same(AnyAbsAtLeastScalar, AnyAbsAtLeastAvx512Emulated),
                      [](auto f, A& a, int n) { return f(a.F(0), n, kNaN); }),
      LevelKernelCase("NegateInPlace", g_NegateInPlace, NegateInPlaceScalar,
                      same(NegateInPlaceScalar, NegateInPlaceAvx512Emulated), [](auto f, A& a, int n) { f(a.F(0), n); },
                      {}, wide),
      LevelKernelCase("FractionalPart", g_FractionalPart, FractionalPartScalar,
                      same(FractionalPartScalar, FractionalPartAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n); }, {}, wide),
      LevelKernelCase("FractionalPart in place", g_FractionalPart, FractionalPartScalar,
                      same(FractionalPartScalar, FractionalPartAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n); }, {}, wide),
      LevelKernelCase("SubtractFromConstant", g_SubtractFromConstant, SubtractFromConstantScalar,
                      same(SubtractFromConstantScalar, SubtractFromConstantAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.0f); }, {}, wide),
      LevelKernelCase("Clamp", g_Clamp, ClampScalar, same(ClampScalar, ClampAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, -1.0f, 1.0f); }, {}, wide),
      LevelKernelCase("Clamp in place", g_Clamp, ClampScalar, same(ClampScalar, ClampAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, -100000.0f, 100000.0f); }, {}, wide),
      LevelKernelCase("Clamp inverted bounds", g_Clamp, ClampScalar, same(ClampScalar, ClampAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.0f, -1.0f); }),
      LevelKernelCase("Clamp NaN bound", g_Clamp, ClampScalar, same(ClampScalar, ClampAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, kNaN, 1.0f); }),
      LevelKernelCase("OffsetAndScale", g_OffsetAndScale, OffsetAndScaleScalar,
                      same(OffsetAndScaleScalar, OffsetAndScaleAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 1.0f, 0.5f); }, {}, wide),
      LevelKernelCase("OffsetScaleAndClamp", g_OffsetScaleAndClamp, OffsetScaleAndClampScalar,
                      same(OffsetScaleAndClampScalar, OffsetScaleAndClampAvx512Emulated),
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, 80.0f, 0.0125f, 0.0f, 1.0f); }, {}, wide),
      LevelKernelCase("ScaleAndOffset", g_ScaleAndOffset, ScaleAndOffsetScalar, fused,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(1), n, 3.0f, 0.5f); }, Fused(8)),
      LevelKernelCase("ScaleAndOffset in place", g_ScaleAndOffset, ScaleAndOffsetScalar, fused,
                      [](auto f, A& a, int n) { f(a.F(0), a.F(0), n, -0.7f, 2.0f); }, Fused(4)),
  });
}

} // namespace
