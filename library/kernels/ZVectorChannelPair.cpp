/*
 * Binds each channel-pair kernel to its SSE2, AVX2 and AVX-512 copies and implements the scalar
 * references. The four spreading references share one template, which takes the gain as a callable
 * and the choice between writing and adding as a compile-time flag. The two conversions are
 * separate loops that undo each other up to rounding.
 */
#include "library/kernels/ZVectorChannelPair.h"


SORVELIN_KERNEL_POINTER(ZScaleToPairFn, ScaleToPair, ScaleToPairSse2, ScaleToPairAvx2, ScaleToPairAvx512);
SORVELIN_KERNEL_POINTER(ZScaleToPairFn, AddScaledToPair, AddScaledToPairSse2,
                        AddScaledToPairAvx2, AddScaledToPairAvx512);
SORVELIN_KERNEL_POINTER(ZProductToPairFn, ProductToPair, ProductToPairSse2, ProductToPairAvx2, ProductToPairAvx512);
SORVELIN_KERNEL_POINTER(ZProductToPairFn, AddProductToPair, AddProductToPairSse2,
                        AddProductToPairAvx2, AddProductToPairAvx512);
SORVELIN_KERNEL_POINTER(ZConvertPairFn, LeftRightToMidSide, LeftRightToMidSideSse2,
                        LeftRightToMidSideAvx2, LeftRightToMidSideAvx512);
SORVELIN_KERNEL_POINTER(ZConvertPairFn, MidSideToLeftRight, MidSideToLeftRightSse2,
                        MidSideToLeftRightAvx2, MidSideToLeftRightAvx512);

namespace {

// Writes or adds p_i = in[i] * gain(i) to both channels. The product is read from the
// source before either channel is written, so `in` may be one of them.
template <bool Add, class Gain>
void SpreadToPair(float* first, float* second, const float* in, int count, Gain gain) {
  for (int i = 0; i < count; ++i) {
    const float p = in[i] * gain(i);
    // Only the adding form reads the channels, so the writing form accepts arrays with no prior
    // contents.
    if constexpr (Add) {
      first[i] = first[i] + p;
      second[i] = second[i] + p;
    } else {
      first[i] = p;
      second[i] = p;
    }
  }
}

} // namespace

void ScaleToPairScalar(float* first, float* second, const float* in, int count, float gain) {
  SpreadToPair<false>(first, second, in, count, [gain](int) { return gain; });
}

void AddScaledToPairScalar(float* first, float* second, const float* in, int count, float gain) {
  SpreadToPair<true>(first, second, in, count, [gain](int) { return gain; });
}

void ProductToPairScalar(float* first, float* second, const float* in, const float* gains, int count) {
  // The gain is fetched inside the product, before either store, so an output may also be the
  // gains array.
  SpreadToPair<false>(first, second, in, count, [gains](int i) { return gains[i]; });
}

void AddProductToPairScalar(float* first, float* second, const float* in, const float* gains, int count) {
  SpreadToPair<true>(first, second, in, count, [gains](int i) { return gains[i]; });
}

void LeftRightToMidSideScalar(float* mid, float* side, const float* left, const float* right, int count) {
  for (int i = 0; i < count; ++i) {
    // Both inputs are copied first because mid may be left: 0.75 and 0.25 become mid 0.5 and side
    // 0.25.
    const float l = left[i], r = right[i];
    const float sum = l + r;
    const float difference = l - r;
    mid[i] = sum * 0.5f;
    side[i] = difference * 0.5f;
  }
}

void MidSideToLeftRightScalar(float* left, float* right, const float* mid, const float* side, int count) {
  for (int i = 0; i < count; ++i) {
    // In place, the first store overwrites mid. With 0.5 and 0.25, left becomes 0.75, and right
    // must still come from the saved 0.5 to give 0.25.
    const float m = mid[i], s = side[i];
    left[i] = m + s;
    right[i] = m - s;
  }
}
