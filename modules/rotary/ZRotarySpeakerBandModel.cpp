// The mathematical algorithm of ZRotarySpeakerBand: the cone on its circle, two
// microphones and their three wall images, Doppler delays and levels from the distances,
// the anti-zipper treatment of the delays, the delay-line reads and the cabinet filter
// blend through the band's four engines.

#include "modules/rotary/ZRotarySpeakerBand.h"

#include "library/kernels/ZVectorGainRamp.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorMix.h"
#include "library/platform/ZVectorPrimitives.h"
#include "modules/rotary/ZRotarySpeakerBandScratch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// The Doppler depth's fit over the rotation rate, per time mode: t(ln f, log2 f) in ms,
// clamped to [0.25, tMax], and the ratio toward either end of the time value (a, b, c
// for time below and above 0.5).
struct DopplerFit {
  double t0, te, tl2, tl3, tMax;
  double a[2], b[2], c[2];
};
constexpr DopplerFit kEnhanced = {1.04890106111,
                                  -0.40162584326190504,
                                  0.0284322206656,
                                  -0.00198613563791,
                                  1.8,
                                  {0.03254616850042718, -0.03244729519700461},
                                  {0.208208544173, 1.38391165144},
                                  {0.00386638782743, 0.0245231031837}};
constexpr DopplerFit kExtreme = {1.01663284726,
                                 -0.5764160674840205,
                                 0.127764604602,
                                 -0.0190438308524,
                                 3.0,
                                 {0.02200728260551695, -0.3422168621062229},
                                 {0.225983545292, 1.79211563938},
                                 {0.00347340637278, 0.032025598696}};

} // namespace

int32_t ZRotarySpeakerBand::SimulatorLength(double dampening, int32_t length) {
  double q = 1.0 - dampening;
  q = std::isfinite(q) ? std::clamp(q, 0.0, 1.0) : 1.0;
  return int32_t((int64_t(int32_t(372.0 * q * q + 140.0)) * length) / 512);
}

void ZRotarySpeakerBand::ReflectionWeights(double reflections, double weights[3]) {
  static constexpr double kTable[3][5] = {{1, 1, 1, 1, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 1}};
  const double x = 4.0 * (std::isfinite(reflections) ? reflections : 0.0);
  const int32_t i = std::clamp(int32_t(std::clamp(x, -1.0, 5.0)), 0, 3);
  const double t = x - double(i);
  for (int32_t w = 0; w < 3; ++w) weights[w] = kTable[w][i] + (kTable[w][i + 1] - kTable[w][i]) * t;
}

float ZRotarySpeakerBand::ReflectionCompensation(const double weights[3]) {
  return float(std::exp(-(weights[0] + weights[1] + weights[2]) * 0.17269388197455343));
}

const float* ZRotarySpeakerBand::GetDelays(int32_t c, int32_t p) const { return scratch_->delay[c][p]; }

const float* ZRotarySpeakerBand::GetFacing(int32_t c) const { return scratch_->facing[c]; }

double ZRotarySpeakerBand::DopplerDepth(double rate) const {
  const double amount = time;
  if (timeMode == kTimeBasic) return 0.0001 + 0.0007 * amount;
  const DopplerFit& fit = timeMode == kTimeExtreme ? kExtreme : kEnhanced;
  // The fit is of the logarithm of the rate: a rate that is not positive takes the
  // slowest one the parameters allow.
  const double f = rate > 0.005 ? rate : 0.005;
  const double e = std::log(f);
  const double l = e * 1.4426950408889634;
  const double t = std::clamp(fit.t0 + fit.te * e + fit.tl2 * l * l + fit.tl3 * l * l * l, 0.25, fit.tMax);
  const double y = 2.0 * amount - 1.0;
  const int k = y > 0.0 ? 1 : 0;
  const double ratio = e * fit.a[k] + fit.b[k] + l * l * fit.c[k];
  const double ay = std::fabs(y);
  return 0.001 * t * (ratio * ay + 1.0 - ay);
}

void ZRotarySpeakerBand::LimitDelays(float* delay, int32_t n, int32_t path) {
  switch (zipperMode) {
    case kZipperFiltered:
      BiquadFloat(&zipperFilter, &zipperStates[path], delay, delay, n);
      Clamp(delay, delay, n, float(1 - maxDelay), 0.0f);
      break;
    case kZipperInterpolated: {
      const float step = float(0.1 - 0.07 * zipperDepth);
      float previous = previousDelay[path];
      for (int32_t k = 0; k < n; ++k) {
        float v = delay[k];
        if (v < previous - step) v = previous - step;
        else if (v > previous + step) v = previous + step;
        delay[k] = v;
        previous = v;
      }
      previousDelay[path] = previous;
      break;
    }
    default:
      break;
  }
}

void ZRotarySpeakerBand::ReadLine(int32_t c, const float* const* delays, const float* const* gains,
                                  float* const* paths, const float* input, int32_t n) {
  ZInterpolatedRing& line = lines[c];
  ZRingBuffer& ring = line.ring;
  const int32_t mask = ring.GetLength() - 1;
  float* samples = ring.Samples();
  int32_t write = ring.GetPosition();
  // The reader the ring was sized for.
  const bool withSinc = line.sinc;
  for (int32_t k = 0; k < n; ++k) {
    for (int32_t p = 0; p < kPaths; ++p) {
      const double x = double(delays[p][k]);
      const float v = withSinc ? ZInterpolatedRing::ReadSinc(line, x) : ZRingBuffer::ReadCubic(line, x);
      paths[p][k] = v * gains[p][k];
    }
    samples[write] = input[k];
    write = (write + 1) & mask;
    ring.SetPosition(write);
  }
}

void ZRotarySpeakerBand::BlendCabinet(Scratch& s, int32_t n) {
  const double f = filter;
  const bool filtered = f > 1e-8;
  const bool full = f > 0.99999999;
  const float ff = float(f), keep = float(1.0 - f);
  float* p1[2] = {s.path[0][1], s.path[1][1]};
  float* rsum[2] = {s.reflected[0], s.reflected[1]};
  float* p0[2] = {s.path[0][0], s.path[1][0]};
  float* engineOut[2] = {s.engineOut[0], s.engineOut[1]};
  float* away[2] = {s.away[0], s.away[1]};
  // Engine D has no response: it passes P1 through, but it is one of the band's filters.
  auto blend = [&](ZRotarySpeaker& engine, float* const* signal) {
    engine.Process(signal, engineOut, n);
    for (int32_t c = 0; c < channels; ++c) {
      if (full) {
        std::copy(engineOut[c], engineOut[c] + n, signal[c]);
      } else {
        MixTwoInPlace(signal[c], engineOut[c], n, keep, ff);
      }
    }
  };
  if (filtered) blend(cabinet.engines[ZRotaryBandCabinet::kUnused], p1);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t k = 0; k < n; ++k) s.reflected[c][k] = (s.path[c][2][k] + s.path[c][1][k]) + s.path[c][3][k];
  }
  if (filtered) blend(cabinet.engines[ZRotaryBandCabinet::kReflection], rsum);
  if (filterReflections)
    for (int32_t c = 0; c < channels; ++c) Accumulate(p0[c], rsum[c], n);
  if (filtered) {
    cabinet.engines[ZRotaryBandCabinet::kFacing].Process(p0, engineOut, n);
    cabinet.engines[ZRotaryBandCabinet::kAway].Process(p0, away, n);
    for (int32_t c = 0; c < channels; ++c) {
      const float* u = s.facing[c];
      float* x = p0[c];
      for (int32_t k = 0; k < n; ++k) {
        const float toward = u[k] * engineOut[c][k] + (1.0f - u[k]) * away[c][k];
        x[k] = keep * x[k] + ff * toward;
      }
    }
  }
  if (!filterReflections)
    for (int32_t c = 0; c < channels; ++c) Accumulate(p0[c], rsum[c], n);
}

void ZRotarySpeakerBand::ProcessModel(float* const* inputs, float* const* outputs, int32_t n, bool overwrite) {
  Scratch& s = *scratch_;
  const double r = sampleRate;
  const double f = rotationRate;
  // 1. Doppler: samples of delay per unit of distance (negative: behind the write).
  const float kappa = float(-r * std::min(DopplerDepth(f), 0.004));
  // 2. The anti-zipper low-pass of the delays.
  if (zipperMode == kZipperFiltered)
    zipperFilter.Setup(ZBiquadFilter::kLowPass6, double(float(40.0 - 35.0 * zipperDepth)), r, 0.70710677, 0.0);
  // 3. Reflection weights and their level compensation.
  const double r1 = reflections[0], r2 = reflections[1], r3 = reflections[2];
  const float reflectionGain = ReflectionCompensation(reflections);
  const float weights[kPaths] = {1.0f, float(r1), float(r2), float(r3)};
  // 4. The cone's angles over the block.
  const double dtheta = 2.0 * kPi * f / r;
  const double signedStep = reverse ? -dtheta : dtheta;
  for (int32_t k = 0; k < n; ++k) {
    const float theta = float(phase + double(k) * signedStep);
    s.sine[k] = std::sin(theta);
    s.cosine[k] = std::cos(theta);
  }
  phase += double(n) * signedStep;
  // Geometry in half cabinet widths.
  const double a1 = 0.9 * radius + 0.1;
  const double D = distance;
  const double Y = (D * D + D) * 0.5;
  const double W = width;
  const double R = std::sqrt(W * W + Y * Y);
  const float nearest = float(std::fabs(R - a1));
  const double B = Y + 2.0 * cabinetDepth * (0.833333333333 * cabinetDepth + 0.166666666667);
  // 6. Cone position.
  const float cone = float(a1);
  for (int32_t k = 0; k < n; ++k) {
    s.coneX[k] = cone * s.sine[k];
    s.coneY[k] = -cone * s.cosine[k];
  }
  // 7. Level change per unit of extra distance.
  const double tr = tremolo;
  const float lambda = float(std::log(1.0 - 0.8 * tr * tr));
  for (int32_t c = 0; c < channels; ++c) {
    const double sc = c == 0 ? -1.0 : 1.0;
    // 5. How much the cone faces this microphone.
    const float mx = float(R > 0.0 ? sc * W / R : sc * W);
    const float my = float(R > 0.0 ? -Y / R : -Y);
    float* u = s.facing[c];
    for (int32_t k = 0; k < n; ++k) {
      const float dx = s.sine[k] + mx, dy = -s.cosine[k] + my;
      u[k] = dx * dx + dy * dy;
    }
    VectorSqrtInPlace(u, n);
    VectorMultiplyConstantInPlace(u, n, 0.5f);
    // 8. The microphone and its back, near side and far side images.
    const float targets[kPaths][2] = {{float(sc * W), float(-Y)},
                                      {float(sc * W), float(B)},
                                      {float(sc * (2.0 - W)), float(-Y)},
                                      {float(-sc * (2.0 + W)), float(-Y)}};
    for (int32_t p = 0; p < kPaths; ++p) {
      float* d = s.distance;
      const float px = targets[p][0], py = targets[p][1];
      for (int32_t k = 0; k < n; ++k) {
        const float dx = s.coneX[k] - px, dy = s.coneY[k] - py;
        d[k] = dx * dx + dy * dy;
      }
      VectorSqrtInPlace(d, n);
      float* g = s.gain[c][p];
      float* delay = s.delay[c][p];
      for (int32_t k = 0; k < n; ++k) {
        g[k] = lambda * (d[k] - nearest);
        delay[k] = d[k] * kappa;
      }
      VectorExpInPlace(g, n);
      if (p > 0) VectorMultiplyConstantInPlace(g, n, weights[p]);
      // 9. Anti-zipper.
      LimitDelays(delay, n, c * kPaths + p);
    }
    // 10. The delay line: four reads per sample, then the input is written.
    const float* delays[kPaths] = {s.delay[c][0], s.delay[c][1], s.delay[c][2], s.delay[c][3]};
    const float* gains[kPaths] = {s.gain[c][0], s.gain[c][1], s.gain[c][2], s.gain[c][3]};
    float* paths[kPaths] = {s.path[c][0], s.path[c][1], s.path[c][2], s.path[c][3]};
    ReadLine(c, delays, gains, paths, inputs[c], n);
  }
  // 11. Reflections and the cabinet filter.
  BlendCabinet(s, n);
  // 12. Output.
  const float gm = float(double(reflectionGain * bandGain) * std::sin(double(algorithm) * kPi / 2.0));
  for (int32_t c = 0; c < channels; ++c) {
    if (overwrite) {
      for (int32_t k = 0; k < n; ++k) outputs[c][k] = s.path[c][0][k] * gm;
    } else {
      AddScaled(outputs[c], s.path[c][0], n, gm);
    }
  }
}
