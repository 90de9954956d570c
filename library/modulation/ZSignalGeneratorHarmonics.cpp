// The Harmonics mode: synthesis, analysis, randomisation, the harmonics generator and its
// post-processor.
#include "library/modulation/ZSignalGenerator.h"

#include "library/core/containers/ZTempBuffer.h"
#include "library/core/math/ZRandom.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/kernels/ZVectorMaps.h"
#include "library/kernels/ZVectorSafety.h"
#include "library/modulation/ZSignalGeneratorShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace ZSignalGeneratorShared;

namespace {

// Converts between a list of up to 256 harmonics and one wavetable period, and generates such
// lists from settings and a seed. Synthesis and analysis share one convention: a stored magnitude
// is the square root of the amplitude, a phase is a fraction of a period. Randomising only moves
// settings; ComputeHarmonics then turns them into a spectrum. Its draws and those of the
// post-processing come from one seeded sequence, so the same settings, Seed and sample spectrum
// give the same harmonics.
constexpr int32_t N = ZSignalGenerator::kTableSize;
constexpr int32_t H = ZHarmonicSettings::kCount;

// Consonance of an interval above the fundamental, by semitones modulo 12.
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The harmonics generator's 64-bit sequence: S = S x 214013 + 2531011, u = S / 2^64 (the
// all-ones state counts as 0).
double Draw(uint64_t& state) {
  state = state * 214013u + 2531011u;
  const uint64_t r = state == ~uint64_t(0) ? 0 : state;
  return double(r) * 0x1p-64;
}

// The shared 48-bit generator's draw as u in [0, 1] and r in [-1, 1].
struct SharedDraw {
  uint32_t v;
  double u;
  double r;
};
SharedDraw DrawShared() {
  const uint32_t v = ZRandom::Next32();
  // The factors below are 1 / (2^32 - 1) and twice that, so without this case the all-ones value
  // would give u = 1.
  if (v == 0xFFFFFFFFu) return {v, 0.0, -1.0};
  return {v, double(v) * 2.3283064370807974e-10, double(v) * 4.656612874161595e-10 - 1.0};
}

// Count is a freely writable setting; the clamp keeps the harmonic loop inside the record's 256
// entries and renders at least the fundamental.
int32_t CountOf(int32_t count) { return std::clamp(count, 1, H); }

} // namespace

void ZSignalGenerator::RenderHarmonicsWith(float* out, const ZHarmonicSettings& record, float* fftWork) {
  float sines[H];
  float cosines[H];
  std::memset(out, 0, sizeof(float) * N);
  const int32_t n = CountOf(Count);
  for (int32_t i = 0; i < n; ++i) {
    const float a = record.Phases[i] * 6.2831855f;
    sines[i] = float(std::sin(double(a)));
    cosines[i] = float(std::cos(double(a)));
  }
  for (int32_t i = 0; i < n; ++i) {
    const float m = record.Magnitudes[i] * record.Magnitudes[i];
    // Harmonic i + 1 occupies the pair at 2 x (i + 1); the pair at 0 stays zero. Phase 0 gives (0,
    // -m), the form AnalyzeShape reads back as phase 0.
    out[2 * (i + 1)] = m * sines[i];
    out[2 * (i + 1) + 1] = -m * cosines[i];
  }
  InverseFFT(out, fftWork);
  const float p = PeakMagnitude(out, N);
  float g;
  if (Normalize) {
    g = p > 1e-10f ? 1.0f / p : 1.0f;
  } else {
    // Without Normalize the gain is a fixed 4096, which keeps relative loudness, unless the peak
    // would then pass 1; in that case the peak becomes exactly 1.
    g = p * 4096.0f > 1.0f ? 1.0f / p : 4096.0f;
  }
  if (g != 1.0f) {
    for (int32_t i = 0; i < N; ++i) out[i] *= g;
  }
  if (Invert) NegateInPlace(out, N);
}

void ZSignalGenerator::AnalyzeShape(const float* period, float* magnitudes, float* phases) {
  ZTempBuffer scratch((N + 512) * int32_t(sizeof(float)));
  float* x = scratch.As<float>();
  {
    // The lock covers only the copy and the transform, and is released before CopySettingsBlock
    // and Regenerate take it themselves.
    ZScopedLock hold(lock_, true, true);
    std::memcpy(x, period, sizeof(float) * N);
    ForwardFFT(x);
  }
  double a[H], phi[H];
  for (int32_t i = 0; i < H; ++i) {
    const double re = x[2 * (i + 1)], im = x[2 * (i + 1) + 1];
    a[i] = std::sqrt(re * re + im * im);
    phi[i] = std::atan2(im, re);
  }
  if (Normalize) {
    const auto [lo, hi] = std::minmax_element(a, a + H);
    const double low = *lo, range = *hi - *lo;
    // A flat spectrum has no range to stretch, and dividing by it would blow up, so it stays as it
    // is. Otherwise the weakest harmonic becomes 0 and the strongest 1.
    if (range >= kZero) {
      for (double& v : a) v = (v - low) / range;
    }
  } else {
    for (double& v : a) v = std::clamp(v / 4096.0, 0.0, 1.0);
  }
  for (int32_t i = 0; i < H; ++i) {
    const double m = std::sqrt(a[i]);
    magnitudes[i] = float(m);
    double q = 0.0;
    if (m > 0.001) {
      // Adding 2.5 pi undoes the quarter-period offset of the synthesis and keeps the fmod
      // argument positive: phi = -pi/2 gives 2 pi, hence q = 0. Values just below a full period
      // also become 0, and harmonics too weak for a meaningful angle keep 0.
      q = std::fmod(phi[i] + 7.853981633974483, 6.283185307179586) / 6.283185307179586;
      if (!(q < 0.99999)) q = 0.0;
    }
    phases[i] = float(q);
  }
  Mode = kHarmonicsMode;
  Count = H;
  CopySettingsBlock();
  Regenerate();
}

void ZSignalGenerator::ConvertToHarmonics() {
  if (Mode != kNormal) return;
  AnalyzeShape(Table(), Harmonics.Magnitudes, Harmonics.Phases);
  CopySettingsBlock();
  Mode = kHarmonicsMode;
  CopySettingsBlock();
  Regenerate();
}

void ZSignalGenerator::RandomizeHarmonics(double amount) {
  ZHarmonicSettings& h = Harmonics;
  if (amount >= 0.9999999999) {
    // The square root favours high values: u = 0.25 already gives 0. Slope below squares its draw
    // and so favours low ones: u = 0.5 gives -0.5.
    h.Harmonicity = 2.0 * std::sqrt(DrawShared().u) - 1.0;
    const double slope = DrawShared().u;
    h.Slope = 2.0 * slope * slope - 1.0;
    h.Fullness = DrawShared().u;
    h.FundamentalMinimum = std::sqrt(DrawShared().u);
    const uint32_t seed = DrawShared().v;
    Seed = seed == 0xFFFFFFFFu ? 0 : seed;
    h.Sharpen = DrawShared().u > 0.5 ? -1.0 : DrawShared().r;
    for (double* v : {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio})
      *v = DrawShared().u > 0.5 ? 0.0 : DrawShared().u;
    return;
  }
  struct Move {
    double* value;
    double lo, hi;
  };
  const Move moves[10] = {{&h.Harmonicity, -1, 1}, {&h.Slope, -1, 1},   {&h.Fullness, 0, 1},
                          {&h.FundamentalMinimum, 0, 1}, {&h.Noise, 0, 1}, {&h.Clean, 0, 1},
                          {&h.Compress, 0, 1},  {&h.Harmonize, 0, 1},   {&h.SampleRatio, 0, 1},
                          {&h.Sharpen, -1, 1}};
  for (const Move& m : moves) {
    // Each setting moves by at most amount either way. Seed is left alone here, so the spectrum
    // stays related to the previous one. A value that is not finite falls back to the lower bound.
    const double moved = *m.value + amount * DrawShared().r;
    *m.value = std::isfinite(moved) ? std::clamp(moved, m.lo, m.hi) : m.lo;
  }
}

void ZSignalGenerator::ComputeHarmonics(ZHarmonicSettings& r) {
  ZScopedLock hold(lock_, true, true);
  double g = 1.0;
  if (SampleAvailable) {
    std::memcpy(r.Magnitudes, SampleMagnitudes, sizeof(r.Magnitudes));
    std::memcpy(r.Phases, SamplePhases, sizeof(r.Phases));
    // g is the generated share: 1 without a sample, 0 at SampleRatio 1, where the generator is
    // skipped and the sample spectrum goes straight to normalisation.
    g = 1.0 - r.SampleRatio;
  }
  uint64_t state = 2882400018u * Seed * (Seed + 1);
  if (std::fabs(g) >= kZero) {
    float generated[H];
    const double minimum = r.FundamentalMinimum;
    generated[0] = float(minimum + (1.0 - minimum) * Draw(state));
    r.Phases[0] = float(double(r.Phases[0]) * (1.0 - g));
    const double t = std::pow(1.0 - r.Fullness, 10.0);
    const double harmonicity = r.Harmonicity;
    const double slopeExponent = 10.0 * r.Slope * r.Slope;
    for (int32_t k = 1; k < H; ++k) {
      // The phase is drawn before the magnitude for each harmonic; changing the order or number of
      // draws changes the spectrum that a given Seed yields.
      r.Phases[k] = float(double(r.Phases[k]) * (1.0 - g) + g * Draw(state));
      const double d = 12.0 * std::log2(double(k + 1));
      const double e = std::nearbyint(d);
      // Distance from the nearest semitone lowers the consonance. Harmonic 3 (k = 2) lies 19.02
      // semitones up, so it takes entry 19 % 12 = 7, and 0.8 drops to about 0.798.
      const double c = std::max(kConsonance[int32_t(e) % 12] - (2.0 * (d - e)) * (2.0 * (d - e)), 0.0);
      double h;
      // The four branches join without a jump: h is c at 0.5, 1 at 0 and 1 - c at -0.5. Towards
      // either end the exponent rises from 1 to 5, which sharpens the selection.
      if (harmonicity >= 0.5) h = std::pow(c, 8.0 * harmonicity - 3.0);
      else if (harmonicity >= 0.0) h = 2.0 * harmonicity * c + 1.0 - 2.0 * harmonicity;
      else if (harmonicity > -0.5) h = 2.0 * harmonicity * c + 1.0;
      else h = std::pow(1.0 - c, -3.0 - 8.0 * harmonicity);
      // Fullness sets how many harmonics survive. At 1, t is 0 and the draw is used directly; at
      // 0, t is 1 and 1201 x u - 1000 is positive only for u above about 0.833, leaving roughly
      // one harmonic in six.
      const double a = std::clamp((1.0 + 1200.0 * t) * Draw(state) - 1000.0 * t, 0.0, 1.0);
      const double x = r.Slope >= 0.0 ? double(k) / 256.0 : 1.0 - double(k) / 256.0;
      // Slope 0 gives exponent 0 and a flat spectrum; positive slopes favour high harmonics,
      // negative ones low harmonics.
      const double s = std::pow(x, slopeExponent);
      generated[k] = float(a * h * s);
    }
    if (std::fabs(g - 1.0) < kZero) {
      std::memcpy(r.Magnitudes, generated, sizeof(generated));
    } else {
      const float keep = float(1.0 - g), take = float(g);
      for (int32_t k = 0; k < H; ++k) r.Magnitudes[k] = r.Magnitudes[k] * keep + generated[k] * take;
    }
  }
  float m = 0.0f;
  for (float v : r.Magnitudes) m = std::max(m, v);
  // The loudest harmonic becomes 1, which the fixed thresholds of the post-processing build on; a
  // silent spectrum is left alone.
  if (m > 1e-10f) {
    const float k = 1.0f / m;
    for (float& v : r.Magnitudes) v *= k;
  }
  PostProcessHarmonics(r, state);
}

void ZSignalGenerator::PostProcessHarmonics(ZHarmonicSettings& r, uint64_t& state) {
  float* m = r.Magnitudes;
  bool ran = false;
  if (std::fabs(r.Sharpen) >= kZero) {
    ran = true;
    // The exponent runs from 0.25 at Sharpen -1, which lifts weak harmonics, to 4 at +1, which
    // suppresses them; 0 and 1 stay put.
    const float e = float(std::pow(2.0, 2.0 * r.Sharpen));
    for (int32_t k = 0; k < H; ++k) m[k] = float(std::pow(double(m[k]), double(e)));
  }
  if (r.Noise > 1e-5) {
    ran = true;
    const double noise = float(r.Noise);
    // Starts at 1 so that the fundamental receives no noise.
    for (int32_t k = 1; k < H; ++k) m[k] = std::clamp(float(double(m[k]) + (2.0 * Draw(state) - 1.0) * noise), 0.0f, 1.0f);
  }
  if (r.Clean > 1e-5) {
    ran = true;
    const float hi = float(r.Clean);
    const float lo = 0.89999998f * hi;
    for (int32_t k = 0; k < H; ++k) {
      if (!(m[k] < hi)) continue;
      // The ramp from lo to hi avoids a hard step at the threshold: with Clean 0.5, 0.45 maps to
      // 0, 0.475 to about 0.25 and 0.5 stays.
      m[k] = m[k] < lo ? 0.0f : (m[k] - lo) * 9.999998f;
    }
  }
  if (r.Compress > 1e-5) {
    ran = true;
    // Two straight lines map 0 to 0, q to 1 - q and 1 to 1. At Compress 1, q is 0.001 and is
    // raised to 0.999; q stays above 0, so the division holds.
    const float q = float(0.5 - 0.499 * r.Compress);
    for (int32_t k = 0; k < H; ++k) {
      if (m[k] < q) m[k] = m[k] * (1.0f - q) / q;
      else m[k] = (m[k] - q) * q / (1.0f - q) + (1.0f - q);
    }
  }
  if (r.Harmonize > 1e-5) {
    ran = true;
    const float c = float(r.Harmonize);
    // Going downwards means the octaves receiving energy were already handled, so added energy is
    // not spread a second time. With c = 0.5, harmonic 3 at 0.8 adds 0.4 to harmonic 6 and 0.2 to
    // harmonic 12.
    for (int32_t i = 127; i >= 0; --i) {
      if (!(m[i] >= 1e-5f)) continue;
      float e = m[i];
      int32_t n = 2 * (i + 1);
      do {
        e *= c;
        m[n - 1] += e;
        // Checked before doubling, so n never exceeds 256 and the index stays within the array.
        if (n > 128) break;
        n *= 2;
      } while (e >= 1e-5f);
    }
  }
  if (ran) Clamp(m, m, H, 0.0f, 1.0f);
}
