// The randomizer kind's value per block, and the oscillator table read it projects
// through.
#include "plugin/modulation/ZLFO.h"

#include "library/core/math/ZRandom.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>

// Projection can ask for positions above 1, such as 1.0 * 2.0 + 1.0 = 3, so it relies on the
// generator treating the shape as periodic.
double ZLFO::ShapeAt(double x) const { return Generator.GetValue(x); }

// Works in two stages: first a random level per curve, then its mapping to the output and the
// blend with the oscillator value s. The values array must hold kMaxCurves entries whatever
// targetCount is, because all are prefilled; entries from n on keep the raw RandomValue.
double ZLFO::ProcessRandomizer(double s, int32_t frames, int32_t targetCount, bool eachTarget, double* values) {
  ZLFORandomizer& r = Randomizer;
  const int32_t n = eachTarget ? std::clamp(targetCount, 1, ZLFORandomizer::kMaxCurves) : 1;
  std::fill(values, values + ZLFORandomizer::kMaxCurves, r.RandomValue);

  if (r.Mode == ZLFORandomizer::kChangeOnNote) {
    if (eachTarget && n >= 2) {
      // Turns the note's value into a repeatable integer key, 0.25 becoming 536870912. The clamp
      // keeps the int32 conversion in range.
      const double scaled = std::rint(std::clamp(r.RandomValue, -1.0, 1.0) * 2147483647.0);
      const uint64_t seed = uint64_t(int64_t(int32_t(scaled)));
      for (int32_t i = 1; i < n; ++i) values[i] = ZLFORandomizer::Hash(seed + uint64_t(256 * i));
    }
  } else {
    const double speed = std::exp2(r.Speed.GetProcessing());
    double t;
    const ZPlaybackInfo* transport = owner_ ? &owner_->HostTime() : nullptr;
    if (r.SyncToLFO) {
      t = LFOPhase * speed * 2.0;
    } else if (transport && transport->position >= 0.0 && (transport->flags & ZPlaybackInfo::kPlaying)) {
      t = transport->position * speed;
    } else {
      // The clock is read before it advances and counts half seconds: 24000 frames at 48 kHz add
      // 1. Speed scales it only on reading, so a speed change also moves the current position.
      t = std::max(0.0, r.RandomClock) * speed;
      const double rate = owner_ ? owner_->GetSampleRate() : 0.0;
      if (rate > 0.0) r.RandomClock += double(std::max(frames, 0)) / (rate * 0.5);
    }
    // Times no transport gives (negative, beyond 2^63, not finite) start from 0.
    if (!(t >= 0.0 && t < 9.2e18)) t = 0.0;
    const double whole = std::floor(t);
    const uint64_t K = uint64_t(whole);
    const double f = t - whole;

    uint64_t k[4];
    if (r.TrueRandom) {
      // One draw per change of K, even after a jump over several steps or backwards. Shifting the
      // seeds makes the old p2 the new p1, so the smooth curve joins up at the step.
      if (K != r.RandomLastKey) {
        r.RandomLastKey = K;
        r.RandomSeeds[0] = r.RandomSeeds[1];
        r.RandomSeeds[1] = r.RandomSeeds[2];
        r.RandomSeeds[2] = r.RandomSeeds[3];
        const uint32_t draw = ZRandom::Next32();
        r.RandomSeeds[3] = draw == 0xFFFFFFFFu ? 0 : draw;
      }
      for (int32_t j = 0; j < 4; ++j) k[j] = r.RandomSeeds[j];
    } else {
      for (int32_t j = 0; j < 4; ++j) k[j] = K + uint64_t(j);
    }

    const double smoothness = r.Smoothness.GetProcessing();
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t u = uint64_t(256 * i);
      double v;
      if (r.Mode == ZLFORandomizer::kSteps) {
        v = ZLFORandomizer::Hash(k[0] + u);
        if (std::fabs(smoothness - 1.0) >= 1e-10) {
          // Smoothness 0.05 gives m = 5 and q = 4, hence levels 0, 0.25 up to 1. The floor of two
          // levels also keeps q from reaching zero.
          double m = std::rint(smoothness * 100.0);
          if (m < 3.0) m = 2.0;
          const double q = m - 1.0;
          v = std::rint(v * q) / q;
        }
      } else {
        const double p0 = ZLFORandomizer::Hash(k[0] + u), p1 = ZLFORandomizer::Hash(k[1] + u);
        const double p2 = ZLFORandomizer::Hash(k[2] + u), p3 = ZLFORandomizer::Hash(k[3] + u);
        const double linear = p1 + f * (p2 - p1);
        const double cubic =
            p1 + f * (0.5 * (p2 - p0) + f * (0.5 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) +
                                             0.5 * f * (3.0 * (p1 - p2) + p3 - p0)));
        v = std::max(0.0, linear + smoothness * (cubic - linear));
      }
      values[i] = v;
    }
  }

  const double lfo = r.LFOModulation.GetProcessing();
  const double interval = r.IntervalSize.GetProcessing(), shift = r.PhaseShift.GetProcessing();
  for (int32_t i = 0; i < n; ++i) {
    // Without projection, level 0.25 becomes -0.5; the min cuts cubic overshoot above 1.
    const double x = r.Project ? ShapeAt(values[i] * interval + shift) : std::min(2.0 * values[i] - 1.0, 1.0);
    values[i] = x + (s - x) * lfo;
  }
  return values[0];
}
