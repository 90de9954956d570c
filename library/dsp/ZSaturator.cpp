#include "library/dsp/ZSaturator.h"

#include "library/io/xml/ZGlobalOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Input and output constants of the curve families 0 to 6 (single precision).
constexpr float kInputConstant[7] = {1.5707964f, 1.1941919f, 1.0f, 1.0f, 3.1415927f, 3.0f, 6.2831855f};
constexpr float kOutputConstant[7] = {0.63661975f, 0.83738637f, 0.5f, 1.0f, 0.31830987f, 0.33333334f, 0.15915494f};
// The anti-aliased curves scale their input in double; the parabola and the rational curve
// take it as it is.
constexpr double kScaledInput[7] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0, 3.141592653589793, 3.0,
                                    6.283185307179586};

enum class Variant { kPlain, kThreshold, kAntialias };

// c(v): the curve at magnitude v >= 0, scaled.
template <int F>
inline float Curve(const ZSaturator& s, float v) {
  const float w = s.InputScale * v;
  if constexpr (F == 0) return s.CurveScale * float(std::sin(double(w)));
  if constexpr (F == 1) {
    const float t = 0.15f * w * w;
    return s.CurveScale * (w - (t * w + t));
  }
  if constexpr (F == 2) return s.CurveScale * (1.0f - (w - 1.0f) * (w - 1.0f));
  if constexpr (F == 3) return v / (w * w + 1.0f);
  if constexpr (F == 4) return s.CurveScale * float(std::tanh(double(w)));
  if constexpr (F == 5) {
    const float w2 = w * w;
    return s.CurveScale * (w * (w2 + 27.0f) / (9.0f * w2 + 27.0f));
  }
  if constexpr (F == 6) return s.CurveScale * float(std::atan(double(w)));
  return v;
}

// Reflects a magnitude back and forth between 0 and 1 (1.5 -> 0.5, 2 -> 0, 3.25 -> 0.75).
inline float Fold(float a) {
  if (!(a < 8388608.0f)) return 0.0f;  // beyond 2^23 every float is an even integer
  const float n = std::trunc(a);
  const float r = a - n;
  return std::fmod(n, 2.0f) != 0.0f ? 1.0f - r : r;
}

// F: the curve's antiderivative at the scaled input u; beyond full scale a straight line
// continuing with the full-scale value as its slope.
template <int F>
inline double Integral(double u, bool beyond) {
  const double m = std::fabs(u);
  if constexpr (F == 0) return beyond ? m - 0.5707963267948966 : 1.0 - std::cos(u);
  if constexpr (F == 1) return beyond ? 0.7248232177119183 * m - 0.31394781631824953 : u * u * (0.5 - 0.05 * m - 0.0375 * u * u);
  if constexpr (F == 2) return beyond ? m - 0.33333333333333326 : u * u - 0.3333333333333333 * m * u * u;
  if constexpr (F == 3) return beyond ? 0.5 * m - 0.15342640972002736 : 0.5 * std::log(u * u + 1.0);
  if constexpr (F == 4) return beyond ? 0.99627207622075 * m - 0.6795698613736127 : std::log(std::cosh(m));
  if constexpr (F == 5) {
    return beyond ? m - 0.651607518834374
                  : u * u * 0.05555555555555555 - 4.394449155 + 1.3333333333333333 * std::log(9.0 * u * u + 27.0);
  }
  if constexpr (F == 6) return beyond ? 1.4129651365067377 * m - 1.8503844667068492 : m * std::atan(m) - 0.5 * std::log(u * u + 1.0);
  return 0.0;
}

// The shaped value mixed in, with the even-order term: it grows with the distortion and
// vanishes where the curve leaves the signal as it is.
inline float Mix(const ZSaturator& s, float x, float shaped) {
  const float diff = shaped - x;
  const float d = std::min(std::fabs(diff), std::fabs(shaped));
  return x + s.Amount * (diff + s.EvenHarmonics * (d * d));
}

template <int F, Variant V, bool Folding>
inline float Shape(const ZSaturator& s, ZSaturatorState* state, float x) {
  if constexpr (V == Variant::kAntialias) {
    const double u = kScaledInput[F] * double(x);
    const double integral = Integral<F>(u, std::fabs(x) > 1.0f);
    double ratio = state->LastRatio;
    if (std::fabs(u - state->LastScaledInput) > 1e-10) ratio = (integral - state->LastIntegral) / (u - state->LastScaledInput);
    state->LastScaledInput = u;
    state->LastIntegral = integral;
    state->LastRatio = ratio;
    return Mix(s, x, float(ratio) * s.OutputGain);
  } else {
    float a = std::fabs(x);
    float m;
    if constexpr (V == Variant::kPlain) {
      if constexpr (Folding) {
        if (a > 1.0f) a = Fold(a);
        m = Curve<F>(s, a) * s.OutputGain;
      } else {
        m = a >= 1.0f ? s.ClipLevel : Curve<F>(s, a) * s.OutputGain;
      }
    } else {
      const float t = s.Threshold;
      if (a < t) {
        m = s.OutputGain * a;
      } else if constexpr (Folding) {
        float v = a - t;
        if (a > 1.0f) v = Fold(v * s.FoldDrive) * (1.0f - t);
        m = (Curve<F>(s, v) + t) * s.OutputGain;
      } else {
        m = a >= 1.0f ? s.ClipLevel : (Curve<F>(s, a - t) + t) * s.OutputGain;
      }
    }
    return Mix(s, x, x < 0.0f ? -m : m);
  }
}

template <int F, Variant V, bool Folding>
float SampleOf(const ZSaturator* s, ZSaturatorState* state, float x) {
  return Shape<F, V, Folding>(*s, state, x);
}

// Block form: the per-sample curve inlined into one loop (no call per sample).
template <int F, Variant V, bool Folding>
void BlockOf(const ZSaturator* s, ZSaturatorState* state, const float* input, float* output, int32_t count) {
  // A local copy: the output stores cannot alias it, so its fields stay in registers.
  const ZSaturator local = *s;
  for (int32_t i = 0; i < count; ++i) output[i] = Shape<F, V, Folding>(local, state, input[i]);
}

float PassSample(const ZSaturator*, ZSaturatorState*, float x) { return x; }

void PassBlock(const ZSaturator*, ZSaturatorState*, const float* input, float* output, int32_t count) {
  if (count > 0 && input != output) std::memmove(output, input, size_t(count) * sizeof(float));
}

struct Functions {
  ZSaturator::SampleFn sample;
  ZSaturator::BlockFn block;
};

template <int F, Variant V, bool Folding>
constexpr Functions Pick() {
  return {SampleOf<F, V, Folding>, BlockOf<F, V, Folding>};
}

template <Variant V, bool Folding>
constexpr Functions PickFamily(int family) {
  switch (family) {
    case 0: return Pick<0, V, Folding>();
    case 1: return Pick<1, V, Folding>();
    case 2: return Pick<2, V, Folding>();
    case 3: return Pick<3, V, Folding>();
    case 4: return Pick<4, V, Folding>();
    case 5: return Pick<5, V, Folding>();
    default: return Pick<6, V, Folding>();
  }
}

// The functions for a type's family and variant. The block kernels stand in for the vector
// library's saturator kernels: same results, one sample at a time.
Functions Select(bool antialiased, bool thresholded, bool folding, int family) {
  if (antialiased) return PickFamily<Variant::kAntialias, false>(family);
  if (thresholded) return folding ? PickFamily<Variant::kThreshold, true>(family) : PickFamily<Variant::kThreshold, false>(family);
  return folding ? PickFamily<Variant::kPlain, true>(family) : PickFamily<Variant::kPlain, false>(family);
}

// The plain curve at 1 - T: what full scale shapes to before normalisation.
float FullScale(const ZSaturator& s, int family) {
  const float v = 1.0f - s.Threshold;
  switch (family) {
    case 0: return Curve<0>(s, v);
    case 1: return Curve<1>(s, v);
    case 2: return Curve<2>(s, v);
    case 3: return Curve<3>(s, v);
    case 4: return Curve<4>(s, v);
    case 5: return Curve<5>(s, v);
    default: return Curve<6>(s, v);
  }
}

} // namespace

ZSaturator::ZSaturator() : SampleFunction(PassSample), BlockKernel(PassBlock) {}

void ZSaturator::Setup(int32_t type, double threshold, bool normalize, bool antialias) {
  if (!(threshold > 0.0)) threshold = 0.0;
  if (threshold > 1.0) threshold = 1.0;
  const bool antialiased =
      threshold <= 1e-8 && ZGlobalOptions::IsSaturationAntialiasing() && antialias && type < 7;
  if (type == Type && uint8_t(antialiased) == Antialiased && uint8_t(normalize) == Normalized &&
      std::fabs(double(Threshold) - double(float(threshold))) < 1e-10)
    return;
  Type = type;
  Threshold = float(threshold);
  Antialiased = antialiased;
  Normalized = normalize;

  const bool valid = type >= 0 && type <= 8;
  const int family = type == 7 ? 1 : type == 8 ? 6 : valid ? type : 0;
  const float k1 = kInputConstant[family], k2 = kOutputConstant[family];
  const bool thresholded = threshold > 1e-8;
  if (thresholded) {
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
    SampleFunction = PassSample;
    BlockKernel = PassBlock;
    return;
  }
  const Functions f = Select(antialiased, thresholded, type >= 7, family);
  SampleFunction = f.sample;
  BlockKernel = f.block;

  const float r = FullScale(*this, family);
  if (normalize) OutputGain = 1.0f / (Threshold + r);
  else ClipLevel = r;
  // The antiderivatives are of the unscaled curves.
  if (antialiased) OutputGain *= CurveScale;
}

void ZSaturator::Process(ZSaturatorState* state, double amount, double amountStep, const float* input, float* output,
                         int32_t count) {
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
