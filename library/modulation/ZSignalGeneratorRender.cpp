// The Normal mode: base layers (morph, envelope, steps, custom sample), the shape
// operations, smoothing, normalisation, amplitude transform, post-processing, inversion.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorSafety.h"
#include "library/modulation/ZSignalGeneratorShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ZSignalGeneratorShared;

namespace {

// Renders one period of 8192 floats through a fixed chain of stages. RenderShape supplies its own
// evaluators and filter to RenderShapeWith, which mixes the base layers into the work array w,
// lets ApplyOperations warp w in place, and then smooths, normalises and post-processes into the
// target. The stages share three work arrays: w carries the signal, c holds a stage's unmodified
// input, and a takes the step layer or the transform curve. Stage order matters, since each one
// works on the result of the one before. The settings block is also an output, because limited
// values are written back to it.
constexpr int32_t N = ZSignalGenerator::kTableSize;
// Masking an index equals taking it modulo N because N is a power of two; it wraps reads past the
// period's end to its start.
constexpr int32_t kMask = N - 1;

// The negated comparison makes NaN count as zero, so a damaged setting skips its stage.
bool IsZero(double x) { return !(std::fabs(x) >= kZero); }
// Depths: "zero" below 1e-5 (NaN too), "full" from 0.99999.
bool DepthZero(double d) { return !(d >= kDepthZero); }
bool DepthFull(double d) { return d >= kDepthFull; }
// Values that modulation or damaged settings can push outside what a stage reads safely.
double Limit(double x, double lo, double hi) { return std::isfinite(x) ? std::clamp(x, lo, hi) : 0.0; }

void Copy(float* out, const float* in) { std::memcpy(out, in, sizeof(float) * N); }

// w = w (1 - t) + b t, the weights rounded to single precision first.
void Crossfade(float* w, const float* b, double t) {
  const float ka = float(1.0 - t), kb = float(t);
  for (int32_t i = 0; i < N; ++i) w[i] = w[i] * ka + b[i] * kb;
}

// The wrapped linear read R(p) of c, p in [0, 8192).
float Read(const float* c, double p) {
  // Position 8191.5 mixes the last sample and, through the mask, sample 0 in equal parts.
  const int32_t k = int32_t(p);
  const double f = p - double(k);
  const double a = c[k];
  return float(a + f * (double(c[(k + 1) & kMask]) - a));
}

// A read position kept inside the period (rounding can leave the ends by a hair).
double InPeriod(double p) { return p >= 0.0 ? (p < 8191.999 ? p : 8191.999) : 0.0; }

} // namespace

void ZSignalGenerator::RenderSteps(const ShapeSettings& block, float* out, double scale) {
  RenderStepLayer(block, out, scale);
}

void ZSignalGenerator::RenderStepLayer(const ShapeSettings& block, float* out, double scale) const {
  // At least one step keeps the divisions below valid; the upper limit keeps s inside the step
  // arrays.
  const int32_t n = std::clamp(StepItemCount, 1, kSteps);
  int32_t previous = 0;
  for (int32_t s = 0; s < n; ++s) {
    const double v = block.StepValues[s] * scale;
    const int32_t t = std::clamp(StepTypes[s], 0, kStepShapeCount - 1);
    // Each end is computed from the whole period, not by adding lengths, so no rounding builds up
    // and the last step ends exactly at N. Three steps end at 2730, 5461 and 8192.
    const int32_t end = int32_t(double(s + 1) * double(N) / double(n));
    const int32_t length = end - previous;
    float* o = out + previous;
    if (t == 0) {
      std::fill_n(o, length, float(v));
    } else {
      const float* shape = BuiltInTable(kShapeCount + t);
      for (int32_t j = 0; j < length; ++j) {
        const int32_t q = int32_t(int64_t(j) * kOneShotSize / length);
        // With the lowest base a shape value of 0 gives -1 and a value of 1 gives v; otherwise the
        // step runs from 0 to v.
        o[j] = StepBaseLowest ? float(double(shape[q]) * (v + 1.0)) - 1.0f : float(double(shape[q]) * v);
      }
    }
    previous = end;
  }
}

void ZSignalGenerator::RenderShape(float* out, ShapeSettings& block) {
  ZPointArrayEvaluator envelope, transform, amplitude;
  ZSmoothingFilter smoothing;
  RenderTools tools{envelope, transform, amplitude, smoothing, nullptr};
  RenderShapeWith(out, block, tools);
}

void ZSignalGenerator::RenderShapeWith(float* target, ShapeSettings& b, RenderTools& tools) {
  ZTempBuffer pooled;
  // A work area passed in by the caller must hold 3 N floats, for w, c and a.
  float* w = tools.work ? tools.work : static_cast<float*>(pooled.Acquire(3 * N * int32_t(sizeof(float)))->data);
  float* c = w + N;
  float* a = c + N;

  // The morph position, limited and written back; its tables are chosen in any case.
  const double p = std::isfinite(b.Shape) ? std::clamp(b.Shape, 0.0, 15.0) : 0.0;
  b.Shape = p;
  // Position 5.5 mixes tables 5 and 6 by halves. Position 15 uses table 14 with a fraction of 1,
  // so n + 1 never passes the last table.
  const int32_t n = p < 15.0 ? int32_t(p) : 14;
  const double f = p < 15.0 ? p - double(n) : 1.0;
  morphFraction_ = f;

  // The written-back 0 tells the owner of the block that the depth has no effect without a custom
  // sample.
  if (!CustomSamplePresent) b.Depth = 0.0;
  const double depth = b.Depth;
  const bool customMixed = CustomSamplePresent && !DepthZero(depth);
  if (CustomSamplePresent && DepthFull(depth)) {
    Copy(w, CustomSample);
  } else {
    const double steps = b.StepDepth;
    const double envelope = b.EnvelopeDepth;
    const bool stepsOn = !DepthZero(steps), stepsFull = DepthFull(steps);
    // The depth counts twice when partial: it scales the values here and weighs the crossfade
    // below, so a value of 1 at depth 0.5 contributes 0.25. Full steps go straight into w unless
    // the custom sample still has to be mixed in.
    if (stepsOn) RenderStepLayer(b, stepsFull && !customMixed ? w : a, steps);
    if (!(stepsFull && !customMixed)) {
      // The morph is skipped when a full envelope or full steps would cover it anyway.
      if (!DepthFull(envelope) && !stepsFull) {
        const float* t0 = BuiltInTable(n);
        const float* t1 = BuiltInTable(n + 1);
        const float k0 = float(1.0 - f), k1 = float(f);
        for (int32_t i = 0; i < N; ++i) w[i] = t0[i] * k0 + t1[i] * k1;
      }
      if (!DepthZero(envelope) && !stepsFull) {
        tools.envelope.Build(Envelope, false, false);
        tools.envelope.Sample(DepthFull(envelope) ? w : c, 0.0, 1.0 / double(N), N);
        if (!DepthFull(envelope)) Crossfade(w, c, envelope);
      }
      if (stepsOn) {
        if (stepsFull) Copy(w, a);
        else Crossfade(w, a, steps);
      }
      // Mixed last, so the custom sample fades out the morph, envelope and steps together.
      if (customMixed) Crossfade(w, CustomSample, depth);
    }
  }

  ApplyOperations(w, c, a, b, tools);

  if (b.Smoothness > kZero) {
    const double length = std::clamp(b.Smoothness * 256.0, 1.0, 256.0);
    tools.smoothing.Setup(length, 0.0);
    tools.smoothing.Apply(w, w, N, true);
  }

  if (Normalize) {
    // The floor of 0.1 limits the gain to 10 and avoids dividing by zero on silence: a peak of
    // 0.05 rises to 0.5.
    const float m = std::max(PeakMagnitude(w, N), 0.1f);
    const float k = 1.0f / m;
    for (int32_t i = 0; i < N; ++i) target[i] = w[i] * k;
  } else {
    Copy(target, w);
  }

  // Runs after normalisation, so the curve sees the scaled values and its own output is not scaled
  // again.
  if (AmplitudeTransformEnable) {
    tools.amplitude.Build(AmplitudeTransform, false, false);
    tools.amplitude.ProcessBlock(target, target, N);
  }
  if (b.PostEnable) {
    const float gain = float(b.PostScale);
    const float offset = float((b.PostScale + 1.0) * b.PostAdd);
    for (int32_t i = 0; i < N; ++i) target[i] = target[i] * gain + offset;
    if (b.PostWrap) {
      for (int32_t i = 0; i < N; ++i) {
        const float y = target[i];
        // Subtracting the nearest multiple of 2 folds the value into -1..1: 1.5 becomes -0.5. Ties
        // round to even, so 1 stays 1 but 3 becomes -1.
        target[i] = std::isfinite(y) ? y - 2.0f * std::nearbyint(y * 0.5f) : 0.0f;
      }
    } else {
      Clamp(target, target, N, -1.0f, 1.0f);
    }
  }
  // Comes last, so the post-processing offset and clipping are mirrored too.
  if (Invert) NegateInPlace(target, N);
}

void ZSignalGenerator::ApplyOperations(float* w, float* c, float* a, const ShapeSettings& b, RenderTools& tools) const {
  // Phase: a circular delay by g samples.
  if (!IsZero(b.Phase) && std::fabs(b.Phase) < 2.0) {
    // A phase of 0.25 gives 2048, and -0.25 gives -2048, then 6144. Whole periods, and phases
    // beyond one period such as 1.5 (12288), fall outside 1..N - 1 and move nothing.
    int32_t g = int32_t(std::nearbyint(b.Phase * double(N)));
    if (g < 0) g += N;
    if (g >= 1 && g <= N - 1) {
      Copy(c, w);
      std::memcpy(w + g, c, sizeof(float) * size_t(N - g));
      std::memcpy(w, c + (N - g), sizeof(float) * size_t(g));
    }
  }

  // Skew: a cubic warp with end slopes 3^K.
  const double skew = Limit(b.Skew, -1.0, 1.0);
  if (!IsZero(skew)) {
    Copy(c, w);
    const double s = std::pow(2.0, skew * 1.584962500721156);
    // The coefficients sum to 1, so the warp keeps both ends in place. At K = 1 the slope just
    // reaches 0 in the middle; a larger K would make time run backwards there.
    const double a3 = 2.0 * s - 2.0, a2 = 3.0 - 3.0 * s, a1 = s;
    for (int32_t i = 0; i < N; ++i) {
      const double u = double(i) / 8191.0;
      const float y = float(((a3 * u + a2) * u + a1) * u);
      w[i] = Read(c, InPeriod(8191.0 * double(y)));
    }
  }

  // Full skew: a power warp, exponent 10^|G|.
  const double fullSkew = Limit(b.FullSkew, -1.0, 1.0);
  if (!IsZero(fullSkew)) {
    Copy(c, w);
    const double e = std::pow(2.0, std::fabs(fullSkew) * 3.321928094887362);
    for (int32_t i = 0; i < N; ++i) {
      const double u = double(i) / 8191.0;
      // Negative amounts mirror the warp from the period's end. At full amount the exponent is 10,
      // so the first half of the output covers only about 8 input samples.
      const double p = fullSkew > 0.0 ? 8191.0 * std::pow(u, e) : 8191.0 - 8191.0 * std::pow(1.0 - u, e);
      w[i] = Read(c, InPeriod(p));
    }
  }

  // Halve: the boundary between the half periods moves by d samples.
  const int32_t d = int32_t(Limit(b.Halve, -1.0, 1.0) * 4094.0);
  if (d != 0) {
    Copy(c, w);
    // With d within -4094..4094, m stays in 2..8190, so each half keeps both its end samples and
    // the divisors 4095 + d and 4095 - d stay at least 1.
    const int32_t m = 4096 + d;
    const auto stretch = [](float* out, const float* in, int32_t count, double step) {
      double p = step;
      for (int32_t k = 1; k < count; ++k, p += step) {
        // The cap keeps in[q + 1] inside the same half, so the two halves never blend. The end
        // samples are copied separately and stay exact.
        const int32_t q = std::min(int32_t(p), 4094);
        out[k] = float(double(in[q]) + (p - double(q)) * (double(in[q + 1]) - double(in[q])));
      }
    };
    w[0] = c[0];
    stretch(w, c, m - 1, 4095.0 / double(4095 + d));
    w[m - 1] = c[4095];
    w[m] = c[4096];
    stretch(w + m, c + 4096, 4095 - d, 4095.0 / double(4095 - d));
    w[N - 1] = c[N - 1];
  }

  // Harmonics 2..8 of the shape itself, with the Fundamental's level.
  bool harmonics = false;
  for (double level : b.Harmonic) harmonics = harmonics || !IsZero(level);
  if (harmonics) {
    // Saved before the Fundamental scales w, so the harmonics are read from the shape at its full
    // level.
    Copy(c, w);
    if (std::fabs(Fundamental - 1.0) >= kZero) {
      const float g = float(std::isfinite(Fundamental) ? Fundamental : 0.0);
      for (int32_t i = 0; i < N; ++i) w[i] *= g;
    }
    for (int32_t h = 0; h < kShapeHarmonics; ++h) {
      const double level = b.Harmonic[h];
      if (IsZero(level) || !std::isfinite(level)) continue;
      const int32_t n = h + 2;
      const double raw = b.HarmonicPhase[h];
      const double ph = std::isfinite(raw) ? raw - std::floor(raw) : 0.0;
      // A tiny negative phase can round to exactly 1 after the floor is removed; it then takes the
      // plain read from sample 0.
      if (!IsZero(ph) && ph < 1.0) {
        const double p0 = ph * double(N);
        const int32_t k0 = int32_t(p0);
        const double fr = p0 - double(k0);
        for (int32_t i = 0; i < N; ++i) {
          // Stepping by n runs through the shape n times per period. The offset's fraction is the
          // same for each i because n * i is whole.
          const int32_t k = (k0 + n * i) & kMask;
          const double ck = c[k];
          w[i] += float(level * (ck + fr * (double(c[(k + 1) & kMask]) - ck)));
        }
      } else {
        const float g = float(level);
        for (int32_t i = 0; i < N; ++i) w[i] = w[i] + g * c[(n * i) & kMask];
      }
    }
  }

  // Transform: the curve maps a target position to the source position.
  if (TransformEnable) {
    Copy(c, w);
    tools.transform.Build(Transform, false, false);
    tools.transform.Sample(a, 0.0, 1.0 / 8191.0, N);
    Clamp(a, a, N, 0.0f, 1.0f);
    for (int32_t j = 0; j < N; ++j) {
      const float p = a[j] * float(N);
      const int32_t whole = int32_t(p);
      // A curve value of 1 gives position 8192, which the mask folds back to sample 0.
      const int32_t k = whole & kMask;
      const float fr = p - float(whole);
      w[j] = c[k] + fr * (c[(k + 1) & kMask] - c[k]);
    }
  }
}
