#include "library/kernels/ZVectorConvolve.h"
#include "library/kernels/testing/ZKernelLevels.h"

#include "library/kernels/testing/ZGuardedFloats.h"
#include "library/kernels/testing/ZKernelCopyTester.h"
#include "library/kernels/testing/ZKernelTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

// The AVX-512 body on 256-bit halves (ZVectorConvolveAvx512Emulated_test.cpp).
void ConvolveAccumulateAvx512Emulated(const float* x, float* out, int count, const float* h, int taps);

namespace {

using Floats = std::vector<float>;

class ZVectorConvolveAtEveryLevel : public ::testing::TestWithParam<int32_t> {
protected:
  void SetUp() override {
    ForceKernelLevelForTesting(GetParam());
  }
  void TearDown() override { ForceKernelLevelForTesting(-1); }
};

// Against a double-precision convolution, with the history starting at an inaccessible
// page, so exactly taps - 1 samples before x[0] may be read.
// Tap counts: every multiple of 4 up to 16 (groups shorter than the AVX copies' widths),
// then the multiples of 16 the convolution passes.
std::vector<int> TapCounts() {
  std::vector<int> counts = {4, 8, 12, 20, 36};
  for (int taps = 16; taps <= 256; taps += 16) counts.push_back(taps);
  return counts;
}

void ExpectDirectConvolution(ZConvolveAccumulateFn convolve, const char* what) {
  for (const int taps : TapCounts()) {
    const Floats h = KernelTestSignal(taps, uint32_t(taps));
    for (int count = 1; count <= 131; count += (count < 40 ? 1 : 13)) {
      ZGuardedFloats g{size_t(taps - 1 + count)};
      float* x = g.AtStart() + (taps - 1);
      const Floats signal = KernelTestSignal(taps - 1 + count, uint32_t(count));
      for (int i = 0; i < taps - 1 + count; ++i) x[i - (taps - 1)] = signal[size_t(i)];
      const Floats start = KernelTestSignal(count, 77);
      Floats out = start;
      convolve(x, out.data(), count, h.data(), taps);
      for (int i = 0; i < count; ++i) {
        double exact = start[size_t(i)], magnitude = std::fabs(exact);
        for (int k = 0; k < taps; ++k) {
          exact += double(h[size_t(k)]) * double(x[i - k]);
          magnitude += std::fabs(double(h[size_t(k)]) * double(x[i - k]));
        }
        ASSERT_NEAR(out[size_t(i)], exact, 1e-6 * magnitude) << what << " " << taps << " " << count << " " << i;
      }
    }
  }
}

TEST_P(ZVectorConvolveAtEveryLevel, EqualsTheDirectConvolution) { ExpectDirectConvolution(ConvolveAccumulate, "copy"); }

// A unit impulse at d adds the input delayed by d, in the vector part and the tail alike,
// for tap counts of whole and partial groups.
TEST_P(ZVectorConvolveAtEveryLevel, UnitImpulseDelays) {
  const int count = 71;
  const struct Case {
    int taps, d;
  } cases[] = {{4, 0}, {4, 3}, {8, 5}, {12, 11}, {32, 0}, {32, 1}, {32, 3}, {32, 15}, {32, 16}, {32, 31}};
  for (const auto [taps, d] : cases) {
    const Floats signal = KernelTestSignal(taps - 1 + count, 5);
    const float* x = signal.data() + taps - 1;
    Floats h(size_t(taps), 0.0f), out(size_t(count), 0.0f);
    h[size_t(d)] = 1.0f;
    ConvolveAccumulate(x, out.data(), count, h.data(), taps);
    for (int i = 0; i < count; ++i) ASSERT_EQ(out[size_t(i)], x[i - d]) << taps << " " << d << " " << i;
    Floats twice = out;
    ConvolveAccumulate(x, twice.data(), count, h.data(), taps);
    for (int i = 0; i < count; ++i) ASSERT_EQ(twice[size_t(i)], 2.0f * x[i - d]) << taps << " " << d << " " << i;
  }
}

TEST_P(ZVectorConvolveAtEveryLevel, NoTapsOrNoOutputsChangeNothing) {
  const Floats x(40, 1.0f), h(16, 1.0f);
  Floats out(8, 3.0f);
  ConvolveAccumulate(x.data() + 20, out.data(), 8, h.data(), 0);
  ConvolveAccumulate(x.data() + 20, out.data(), 0, h.data(), 16);
  ConvolveAccumulate(x.data() + 20, out.data(), -2, h.data(), 16);
  EXPECT_EQ(out, Floats(8, 3.0f));
}

INSTANTIATE_TEST_SUITE_P(Levels, ZVectorConvolveAtEveryLevel,
                         ::testing::ValuesIn(KernelLevelsOnThisMachine()));

// The levels' schemes: blocks of G outputs for each G of `blocks` in turn (as many as fit
// the outputs left), each output over the groups of G taps (the last one what is left) as
// odd chain (from the
// output, fused) plus even chain (from the rounded first product, fused); the rest tap by
// tap, fused.
void ConvolveModel(const float* x, float* out, int count, const float* h, int taps, std::initializer_list<int> blocks) {
  if (count <= 0 || taps <= 0) return;
  int n = 0;
  for (const int G : blocks) {
    const int end = n + (count - n) / G * G;
    for (int i = n; i < end; ++i) {
      float y = out[i];
      for (int g = 0; g < taps; g += G) {
        const int width = std::min(G, taps - g);  // the last group: what is left
        float odd = y, even = h[g] * x[i - g];
        for (int j = 1; j < width; j += 2) odd = std::fma(h[g + j], x[i - g - j], odd);
        for (int j = 2; j < width; j += 2) even = std::fma(h[g + j], x[i - g - j], even);
        y = odd + even;
      }
      out[i] = y;
    }
    n = end;
  }
  for (int k = 0; k < taps; ++k) {
    for (int i = n; i < count; ++i) out[i] = std::fma(h[k], x[i - k], out[i]);
  }
}

void ConvolveModelAvx2(const float* x, float* out, int count, const float* h, int taps) {
  ConvolveModel(x, out, count, h, taps, {8, 4});
}

void ConvolveModelAvx512(const float* x, float* out, int count, const float* h, int taps) {
  ConvolveModel(x, out, count, h, taps, {16, 8, 4});
}

TEST(ZVectorConvolve, Avx512SchemeEqualsTheDirectConvolution) {
  ExpectDirectConvolution(ConvolveModelAvx512, "AVX-512 model");
  if (DetectInstructionSet() >= kInstructionSetAvx2) {
    ExpectDirectConvolution(ConvolveAccumulateAvx512Emulated, "AVX-512 body");
  }
}

TEST(ZVectorConvolve, CountsOf13And31TakeEveryStage) {
  // 13 outputs at AVX2: 8 by a block, 4 by the block of four, 1 tap by tap; 31 at AVX-512:
  // 16, 8, 4 and 3. Each receives all 32 taps: with h = 1 everywhere the sums are exact.
  const int taps = 32;
  Floats signal(size_t(taps - 1 + 31));
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = float(i % 7);
  const float* x = signal.data() + taps - 1;
  const Floats h(taps, 1.0f);
  const std::pair<ZConvolveAccumulateFn, int> runs[] = {{ConvolveModelAvx2, 13}, {ConvolveModelAvx512, 31}};
  for (auto [fn, count] : runs) {
    Floats out(size_t(count), 0.0f);
    fn(x, out.data(), count, h.data(), taps);
    for (int i = 0; i < count; ++i) {
      float sum = 0;
      for (int k = 0; k < taps; ++k) sum += x[i - k];
      EXPECT_EQ(out[size_t(i)], sum) << count << " " << i;
    }
  }
}

// The SSE2 copy keeps the reference's grouping: its outputs equal it bit for bit; the AVX
// copies equal their levels' models.
TEST(ZVectorConvolve, CopiesMatchTheReference) {
  using A = ZKernelArrays;
  const ZLevelModels<ZConvolveAccumulateFn> models{ConvolveModelAvx2, ConvolveModelAvx512,
                                                   ConvolveAccumulateAvx512Emulated};
  std::vector<ZKernelCase> cases;
  for (int taps : {4, 8, 12, 16, 20, 48, 256}) {
    // Arrays of n: outputs in array 0; x is array 1 from its element taps - 1 on, the
    // taps array 2 (its first taps elements; counts below taps give no outputs).
    cases.push_back(LevelKernelCase(
        "ConvolveAccumulate " + std::to_string(taps), g_ConvolveAccumulate, ConvolveAccumulateScalar, models,
        [taps](auto f, A& a, int n) {
          f(a.F(1) + (n >= taps ? taps - 1 : 0), a.F(0), n - (taps - 1), a.F(2), taps);
        },
        ZKernelTolerance{1e-3, 0}));
  }
  RunKernelCopyTests(cases);
}

} // namespace
