/*
 * Defines the kernel pointers behind the inline wrappers, and the scalar loops that serve as their
 * references. The pointer definitions name the SSE2, AVX2 and AVX-512 copies, while the scalar
 * loops are called by their own names. Both channel sums run through one template, which takes the
 * scaling choice at compile time. The loops keep no state between calls.
 */
#include "library/kernels/ZVectorProducts.h"

#include "library/platform/ZVectorPrimitives.h"

SORVELIN_KERNEL_POINTER(ZScaledProductFn, ScaledProduct, ScaledProductSse2, ScaledProductAvx2, ScaledProductAvx512);
SORVELIN_KERNEL_POINTER(ZScaledProductFn, AddScaledProduct, AddScaledProductSse2, AddScaledProductAvx2,
                        AddScaledProductAvx512);
SORVELIN_KERNEL_POINTER(ZConjugateProductFn, ConjugateProduct, ConjugateProductSse2, ConjugateProductAvx2,
                        ConjugateProductAvx512);
SORVELIN_KERNEL_POINTER(ZFourthPowerFn, FourthPower, FourthPowerSse2, FourthPowerAvx2, FourthPowerAvx512);
SORVELIN_KERNEL_POINTER(ZChannelSumOfSquaresFn, ChannelSumOfSquares, ChannelSumOfSquaresSse2,
                        ChannelSumOfSquaresAvx2, ChannelSumOfSquaresAvx512);
SORVELIN_KERNEL_POINTER(ZChannelSumOfSquaresScaledFn, ChannelSumOfSquaresScaled, ChannelSumOfSquaresScaledSse2,
                        ChannelSumOfSquaresScaledAvx2, ChannelSumOfSquaresScaledAvx512);

void ScaledProductScalar(float* out, const float* a, const float* b, int count, float k) {
  for (int i = 0; i < count; ++i) {
    // The order of the factors shows at the range limits: a = 1e30 with k = 1e20 overflows to
    // infinity here, even if b = 1e-30 would bring the result back in range.
    const float scaled = a[i] * k;
    out[i] = scaled * b[i];
  }
}

void AddScaledProductScalar(float* acc, const float* a, const float* b, int count, float k) {
  for (int i = 0; i < count; ++i) {
    const float scaled = a[i] * k;
    const float product = scaled * b[i];
    acc[i] = acc[i] + product;
  }
}

void ConjugateProductScalar(float* out, const float* x, const float* y, int pairs) {
  for (int m = 0; m < pairs; ++m) {
    // All four parts are read before either store, since out may be x or y and the second store
    // still needs xr. For x = 1 + 2i and y = 3 + 4i the results are 3 + 8 = 11 and 6 - 4 = 2.
    const float xr = x[2 * m], xi = x[2 * m + 1], yr = y[2 * m], yi = y[2 * m + 1];
    const float rr = xr * yr, ii = xi * yi, ir = xi * yr, ri = xr * yi;
    out[2 * m] = rr + ii;
    out[2 * m + 1] = ir - ri;
  }
}

void FourthPowerScalar(float* out, const float* in, int count) {
  for (int i = 0; i < count; ++i) {
    // Squaring the square takes two multiplications; an input of 1e10 gives 1e20 here, then
    // overflows to infinity.
    const float square = in[i] * in[i];
    out[i] = square * square;
  }
}

namespace {

// The sum of squares, then times k when Scaled: one and two channels inline, wider buses
// one pass per channel through the platform's square and multiply-accumulate.
template <bool Scaled>
void SumOfSquares(float* out, const float* const* channels, int channelCount, int count, float k) {
  if (count <= 0) return;
  if (channelCount == 1) {
    for (int i = 0; i < count; ++i) {
      const float s = channels[0][i] * channels[0][i];
      out[i] = Scaled ? s * k : s;
    }
  } else if (channelCount == 2) {
    for (int i = 0; i < count; ++i) {
      // Both squares are taken before the store, so out may be either channel.
      const float s0 = channels[0][i] * channels[0][i], s1 = channels[1][i] * channels[1][i];
      const float s = s0 + s1;
      out[i] = Scaled ? s * k : s;
    }
  } else {
    // out holds the running sum between passes: samples 1, 2, 2 give 1, 5, 9, and k = 0.5 then
    // makes 4.5.
    VectorSquare(out, channels[0], count);
    for (int c = 1; c < channelCount; ++c) VectorAddProduct(out, channels[c], channels[c], count);
    if (Scaled) VectorMultiplyConstantInPlace(out, count, k);
  }
}

} // namespace

void ChannelSumOfSquaresScalar(float* out, const float* const* channels, int channelCount, int count) {
  // The 1.0f only fills the parameter; the unscaled form never reads k.
  SumOfSquares<false>(out, channels, channelCount, count, 1.0f);
}

void ChannelSumOfSquaresScaledScalar(float* out, const float* const* channels, int channelCount, int count, float k) {
  SumOfSquares<true>(out, channels, channelCount, count, k);
}
