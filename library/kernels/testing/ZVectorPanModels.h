// ZVectorPanModels.h
//
// Test-only models of the AVX2 (Level 8) and AVX-512 (Level 9) copies of the stereo
// placement kernels (ZVectorPan.h), written from their documents with std::fma: the
// coefficient forms, the width normalisation from the processor's reciprocal square-root
// estimate refined once, the ramp stepping and the rounding of each output sum.
#pragma once

#include "library/kernels/testing/ZRampModels.h"

#include <xmmintrin.h>

#include <cmath>
#include <vector>

namespace zpan_models {

// Matrices come from Pan for a constant placement, or from RampPan once per element for a moving
// one, and Mix applies them to a pair of inputs. The law and width models first scale or multiply
// the constant matrix, so those extra roundings land in the coefficients rather than in the
// samples.
struct M4 {
  float a00, a01, a10, a11;  // a_oi: output o from input i
};

// AVX2 keeps NaN on the right-hand side (left only for p < 0), AVX-512 on the left.
inline M4 Pan(int level, float g, float p) {
  // With g = 1, p = 0.25 gives output 0 = 0.75 x0 and output 1 = 0.25 x0 + x1; p = -0.25 mirrors
  // this by moving a quarter of input 1 to output 0. Zero of either sign goes right at both
  // levels.
  const bool right = level == 8 ? !(p < 0.0f) : p >= 0.0f;
  if (right) return {std::fma(-p, g, g), 0.0f, p * g, g};
  return {g, (-g) * p, 0.0f, std::fma(p, g, g)};
}

// Half the reciprocal square root of f = (w * w + 1) / 2, so that the squares of n(1 + w) and n(1
// - w) sum to about 1. One Newton step turns the estimate y into y(3 - f y y) / 2; the negated
// bracket q and the factor -0.5 cancel signs. Width 1 gives about 0.5, width 0 about 0.7071. The
// estimate's low bits differ between processor makers, so the model asks this processor.
inline float Normalising(float w) {
  const float f = std::fma(w * w, 0.5f, 0.5f);
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(f)));
  const float q = std::fma(f * y, y, -3.0f);
  return ((y * -0.5f) * 0.5f) * q;
}

// How a written sum rounds: kFused rounds the first product and fuses the second in both outputs,
// kSecondRounded rounds both products in output 1 only, and kBothRounded does so in both outputs.
enum Sum { kFused, kSecondRounded, kBothRounded };

struct Io {
  float* out0;
  float* out1;
  const float* in0;
  const float* in1;
  // Null means no envelope; otherwise it scales both inputs before the matrix.
  const float* envelope;
};

// Both results are computed before either output is stored, so an output may be the same array as
// an input. An accumulating call fuses both products and ignores sum.
inline void Mix(const Io& c, int i, bool accumulate, Sum sum, const M4& a) {
  float x0 = c.in0[i], x1 = c.in1[i];
  if (c.envelope) {
    x0 = x0 * c.envelope[i];
    x1 = x1 * c.envelope[i];
  }
  float y0, y1;
  if (accumulate) {
    y0 = std::fma(x1, a.a01, std::fma(x0, a.a00, c.out0[i]));
    y1 = std::fma(x1, a.a11, std::fma(x0, a.a10, c.out1[i]));
  } else if (sum == kBothRounded) {
    y0 = x0 * a.a00 + x1 * a.a01;
    y1 = x0 * a.a10 + x1 * a.a11;
  } else {
    y0 = std::fma(x1, a.a01, x0 * a.a00);
    y1 = sum == kSecondRounded ? x1 * a.a11 + x0 * a.a10 : std::fma(x1, a.a11, x0 * a.a10);
  }
  c.out0[i] = y0;
  c.out1[i] = y1;
}

// A constant matrix; the last count mod 8 elements of the write mode without an
// envelope sum as `single` says.
inline void Fixed(const Io& c, int count, bool accumulate, const M4& a, Sum single) {
  for (int i = 0; i < count; ++i) {
    // For a count of 21, elements 16 to 20 are the tail. Accumulating or enveloped calls have no
    // separate tail rounding.
    const bool tail = i >= count - count % 8 && !accumulate && !c.envelope;
    Mix(c, i, accumulate, tail ? single : kFused, a);
  }
}

// The float ramps of gain, pan and side, element by element, with the stage that made
// each value: 0 the main lanes, 1 the AVX-512 8-lane stage, 2 single elements.
struct RampPoint {
  // FloatRamps reads these three floats by index from gain, so they must stay adjacent and in the
  // order of start and step.
  float gain, pan, side;
  int stage;
};

// Each stage restarts from start + k step with one rounding, k being its first element, instead of
// continuing the previous stage's values. At Level 9 a count of 29 gives elements 0 to 15 stage 0,
// 16 to 23 stage 1 and 24 to 28 stage 2; at Level 8 elements 0 to 23 are stage 0 and the rest
// stage 2.
inline std::vector<RampPoint> FloatRamps(int level, int count, const float start[3], const float step[3]) {
  std::vector<RampPoint> v(size_t(count > 0 ? count : 0));
  int k = 0;
  auto base = [&](int q) { return k == 0 ? start[q] : std::fma(float(k), step[q], start[q]); };
  auto lanes = [&](int end, int width, int stage) {
    float b[3] = {base(0), base(1), base(2)};
    for (int i = k; i < end; ++i) {
      float x[3];
      // The first vector is computed directly from the base; later ones add width steps to the
      // value one vector earlier, so rounding errors build up separately in each lane. With width
      // 8, element 8 is element 0 plus 8 steps.
      for (int q = 0; q < 3; ++q) {
        x[q] = i - k < width ? std::fma(float(i - k), step[q], b[q])
                             : (&v[size_t(i - width)].gain)[q] + float(width) * step[q];
      }
      v[size_t(i)] = {x[0], x[1], x[2], stage};
    }
    k = end;
  };
  if (level == 8) {
    lanes(count - count % 8, 8, 0);
  } else {
    lanes(count - count % 16, 16, 0);
    if (count - k >= 8) lanes(k + 8, 8, 1);
  }
  float x[3] = {base(0), base(1), base(2)};
  for (int i = k; i < count; ++i) {
    v[size_t(i)] = {x[0], x[1], x[2], 2};
    // Single elements add one step at a time, rounding at each addition.
    for (int q = 0; q < 3; ++q) x[q] += step[q];
  }
  return v;
}

// The ramp's matrix of one element: right-hand side for p >= 0 (NaN left); (1 - p)g and
// (1 + p)g with two roundings in the AVX2 lanes and the AVX-512 8-lane stage.
inline M4 RampPan(int level, float g, float p, int stage) {
  // The same stage number rounds differently by level: stage 0 takes two roundings at Level 8 but
  // is fused at Level 9. Single elements are fused at both.
  const bool two = level == 8 ? stage == 0 : stage == 1;
  if (p >= 0.0f) return {two ? (1.0f - p) * g : std::fma(-p, g, g), 0.0f, p * g, g};
  return {g, (-g) * p, 0.0f, two ? (1.0f + p) * g : std::fma(p, g, g)};
}

} // namespace zpan_models

template <int Level>
void StereoPanModel(float* out0, float* out1, const float* in0, const float* in1, int count, float gain, float pan,
                    bool accumulate, const float* envelope) {
  using namespace zpan_models;
  Fixed({out0, out1, in0, in1, envelope}, count, accumulate, Pan(Level, gain, pan),
        Level == 8 ? kSecondRounded : kBothRounded);
}

template <int Level>
void StereoPanLawModel(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                       float pan, float side, bool accumulate, const float* envelope) {
  using namespace zpan_models;
  const M4 m = Pan(Level, gain, pan);
  // The law's gain runs from 1 at the centre to side at full pan: pan -0.5 with side 0.8 gives
  // 0.9.
  const float k = std::fma(std::fabs(pan), side - 1.0f, 1.0f);
  Fixed({out0, out1, in0, in1, envelope}, count, accumulate, {m.a00 * k, m.a01 * k, m.a10 * k, m.a11 * k},
        Level == 8 ? kSecondRounded : kBothRounded);
}

template <int Level>
void StereoPanWidthModel(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                         float pan, float width, bool accumulate, const float* envelope) {
  using namespace zpan_models;
  const M4 b = Pan(Level, gain, pan);
  const float n = Normalising(width);
  M4 a;
  // The matrix is pan times width, the width acting on the inputs first. Level 8 rounds the
  // product with the second column of b and fuses the other; Level 9 rounds the product with the
  // first column, and adds 1 and the width before scaling by n.
  if (Level == 8) {
    const float wd = std::fma(width, n, n), wx = std::fma(-width, n, n);
    a = {std::fma(b.a00, wd, b.a01 * wx), std::fma(wx, b.a00, b.a01 * wd), std::fma(b.a10, wd, b.a11 * wx),
         std::fma(b.a10, wx, b.a11 * wd)};
  } else {
    const float w1 = n * (1.0f + width), w0 = n * (1.0f - width);
    a = {std::fma(b.a01, w0, b.a00 * w1), std::fma(b.a01, w1, b.a00 * w0), std::fma(b.a11, w0, b.a10 * w1),
         std::fma(b.a11, w1, b.a10 * w0)};
  }
  Fixed({out0, out1, in0, in1, envelope}, count, accumulate, a, Level == 8 ? kFused : kBothRounded);
}

// Both levels alike.
inline void StereoWidthModel(float* out0, float* out1, const float* in0, const float* in1, int count, float width,
                             bool normalise) {
  using namespace zpan_models;
  // Floats next to 1 are at least about 6e-8 away, so only a width of exactly 1 passes the first
  // test. NaN fails that comparison and needs its own. Copying keeps the samples exact, where the
  // estimated n could alter them.
  if (std::fabs(double(width - 1.0f)) < 1e-10 || std::isnan(width)) {
    if (out0 == in0 && out1 == in1) return;
    // Both inputs are read before either store, so exchanged input and output arrays swap
    // correctly.
    for (int i = 0; i < count; ++i) {
      const float x0 = in0[i], x1 = in1[i];
      out0[i] = x0;
      out1[i] = x1;
    }
    return;
  }
  // Without normalising, width 0 gives 0.5 for every coefficient (mono) and width 2 gives 1.5 and
  // -0.5.
  const float n = normalise ? Normalising(width) : 0.5f;
  const float wd = std::fma(width, n, n), wx = std::fma(-width, n, n);
  Fixed({out0, out1, in0, in1, nullptr}, count, false, {wd, wx, wx, wd}, kFused);
}

template <int Level>
void StereoPanRampModel(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                        float gainStep, float pan, float panStep, bool accumulate, const float* envelope) {
  using namespace zpan_models;
  // The side ramp is a constant placeholder here; this model never reads it.
  const float start[3] = {gain, pan, 1.0f}, step[3] = {gainStep, panStep, 0.0f};
  const std::vector<RampPoint> r = FloatRamps(Level, count, start, step);
  const Io c{out0, out1, in0, in1, envelope};
  for (int i = 0; i < count; ++i) {
    const RampPoint& v = r[size_t(i)];
    // Only Level 9's single elements round both products, and only when writing without an
    // envelope. Level 8 stays fused to the end, unlike its constant-pan tail.
    const bool both = Level == 9 && v.stage == 2 && !accumulate && !envelope;
    Mix(c, i, accumulate, both ? kBothRounded : kFused, RampPan(Level, v.gain, v.pan, v.stage));
  }
}

template <int Level>
void StereoPanLawRampModel(float* out0, float* out1, const float* in0, const float* in1, int count, float gain,
                           float gainStep, float pan, float panStep, float side, float sideStep, bool accumulate,
                           const float* envelope) {
  using namespace zpan_models;
  const float start[3] = {gain, pan, side}, step[3] = {gainStep, panStep, sideStep};
  const std::vector<RampPoint> r = FloatRamps(Level, count, start, step);
  for (int i = 0; i < count; ++i) {
    const RampPoint& v = r[size_t(i)];
    const M4 a = RampPan(Level, v.gain, v.pan, v.stage);
    float x0 = in0[i], x1 = in1[i];
    if (envelope) {
      x0 = x0 * envelope[i];
      x1 = x1 * envelope[i];
    }
    // Here the law's gain scales the finished sums, not the matrix as in the constant form, so the
    // results round differently. Accumulating fuses that scaling with the addition to the output.
    const float h = std::fma(std::fabs(v.pan), v.side - 1.0f, 1.0f);
    const float s0 = std::fma(x1, a.a01, x0 * a.a00), s1 = std::fma(x1, a.a11, x0 * a.a10);
    out0[i] = accumulate ? std::fma(s0, h, out0[i]) : s0 * h;
    out1[i] = accumulate ? std::fma(s1, h, out1[i]) : s1 * h;
  }
}

template <int Level>
void StereoWidthRampModel(float* out0, float* out1, const float* in0, const float* in1, int count, double width,
                          double widthStep, bool normalise) {
  // The weights are worked out in double and rounded to float only before mixing.
  auto element = [=](int i, double w) {
    double m, o;
    if (normalise) {
      // The normaliser uses an exact-form division and square root, not the refined estimate, and
      // is rounded to float before it enters the double weights.
      const double q = float(0.5 / std::sqrt(std::fma(w * w, 0.5, 0.5)));
      m = std::fma(w, q, q);
      o = std::fma(-w, q, q);
    } else {
      m = w * 0.5 + 0.5;
      o = 0.5 - w * 0.5;
    }
    const float fm = float(m), fo = float(o), x0 = in0[i], x1 = in1[i];
    // The levels differ in which product is rounded before the fused step: that of x1 at Level 8,
    // that of x0 at Level 9.
    if (Level == 8) {
      out0[i] = std::fma(x0, fm, x1 * fo);
      out1[i] = std::fma(x0, fo, x1 * fm);
    } else {
      out0[i] = std::fma(x1, fo, x0 * fm);
      out1[i] = std::fma(x1, fm, x0 * fo);
    }
  };
  // The stepping helpers take a pair of ramps; the second is a constant zero that the callbacks
  // ignore.
  const double start[2] = {width, 0.0}, step[2] = {widthStep, 0.0};
  if (Level == 8) RampModelAvx2By8(count, start, step, [&](int i, double w, double) { element(i, w); });
  else RampModelAvx512(count, 16, true, 1, start, step, [&](int i, double w, double) { element(i, w); });
}
