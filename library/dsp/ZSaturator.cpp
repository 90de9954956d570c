/*
 * Setup turns the type, threshold and flags into scales, gains and two function pointers; Process
 * only runs what was chosen. The sample function and the block kernel receive the record itself,
 * so Amount has to be written before either is called.
 */
#include "library/dsp/ZSaturator.h"

#include "library/io/xml/ZGlobalOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Input and output constants of the curve families 0 to 6 (single precision).
constexpr float kInputConstant[7] = {1.5707964f, 1.1941919f, 1.0f, 1.0f, 3.1415927f, 3.0f, 6.2831855f};
// Except for family 2, each is the reciprocal of the input constant.
constexpr float kOutputConstant[7] = {0.63661975f, 0.83738637f, 0.5f, 1.0f, 0.31830987f, 0.33333334f, 0.15915494f};

} // namespace

void ZSaturator::Setup(int32_t type, double threshold, bool normalize, bool antialias) {
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(threshold > 0.0)) threshold = 0.0;
  if (threshold > 1.0) threshold = 1.0;
  const bool antialiased =
      threshold <= 1e-8 && ZGlobalOptions::IsSaturationAntialiasing() && antialias && type < 7;
  // The new threshold is rounded to float before comparing, as the stored one was. As a double,
  // 0.1 differs from its float by about 1.5e-9, which would exceed the tolerance on each call.
  if (type == Type && uint8_t(antialiased) == Antialiased && uint8_t(normalize) == Normalized &&
      std::fabs(double(Threshold) - double(float(threshold))) < 1e-10)
    return;
  Type = type;
  Threshold = float(threshold);
  Antialiased = antialiased;
  Normalized = normalize;

  const bool valid = type >= 0 && type <= 8;
  // An unknown type borrows family 0 just to keep the index in range; it passes through below.
  const int family = type == 7 ? 1 : type == 8 ? 6 : valid ? type : 0;
  const float k1 = kInputConstant[family], k2 = kOutputConstant[family];
  const bool thresholded = threshold > 1e-8;
  if (thresholded) {
    // A threshold of 0.5 gives drive 2. Close to 1 the drive becomes 1, which avoids dividing by
    // zero.
    const float drive = threshold >= 0.9999999999 ? 1.0f : float(1.0 / (1.0 - threshold));
    InputScale = drive * k1;
    CurveScale = float(1.0 - threshold) * k2;
    FoldDrive = std::min(100000.0f, drive);
  } else {
    InputScale = k1;
    CurveScale = k2;
    FoldDrive = 1.0f;
  }
  OutputGain = ClipLevel = 1.0f;
  if (!valid) {
    SampleFunction = SaturatePassThroughSample;
    BlockKernel = SaturatePassThrough;
    return;
  }
  SampleFunction = SelectSaturatorSampleFunction(antialiased, thresholded, type >= 7, unsigned(type));
  BlockKernel = SelectSaturatorKernel(antialiased, thresholded, type >= 7, unsigned(type));

  // The plain curve at 1 - T: what full scale shapes to before normalisation.
  const float r = SaturatorCurve(*this, unsigned(type), 1.0f - Threshold);
  // Full scale shapes to Threshold + r, so this gain brings it back to 1 and ClipLevel stays 1.
  if (normalize) OutputGain = 1.0f / (Threshold + r);
  else ClipLevel = r;
  // The antiderivatives are of the unscaled curves.
  if (antialiased) OutputGain *= CurveScale;
}

void ZSaturator::Process(ZSaturatorState* state, double amount, double amountStep, const float* input, float* output,
                         int32_t count) {
  // Amount 0.2 with step 0.1 over three samples uses 0.2, 0.3 and 0.4, and leaves Amount at 0.4.
  if (std::fabs(amountStep) >= 1e-10) {
    for (int32_t i = 0; i < count; ++i) {
      Amount = float(amount);
      amount += amountStep;
      output[i] = SampleFunction(this, state, input[i]);
    }
    return;
  }
  Amount = float(amount);
  BlockKernel(this, state, input, output, count);
}
