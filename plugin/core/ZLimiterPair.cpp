/*
 * Forms the coefficients that the vector copies read, and holds the scalar versions of the quiet
 * follow and the limiting. LimiterPairPrepare has to run before a vector copy, while the scalar
 * versions take the release directly. Both scalar loops update the caller's two envelopes in place
 * and stop only at the start of a group, so the caller can resume at the returned frame.
 */
#include "plugin/core/ZLimiterPair.h"

#include <cmath>

SORVELIN_KERNEL_POINTER(ZLimiterPairFollowQuietFn, LimiterPairFollowQuiet, LimiterPairFollowQuietSse2,
                        LimiterPairFollowQuietAvx2, LimiterPairFollowQuietAvx2);
SORVELIN_KERNEL_POINTER(ZLimiterPairLimitFn, LimiterPairLimit, LimiterPairLimitSse2, LimiterPairLimitAvx2,
                        LimiterPairLimitAvx2);

namespace {

double Follow(double envelope, float x, double release) {
  const double level = std::fabs(double(x));
  // A louder sample replaces the envelope at once. Otherwise the gap shrinks by the release:
  // envelope 0.8, level 0.4 and release 0.5 give 0.6.
  return level + (envelope - level) * (level > envelope ? 0.0 : release);
}

// The negated comparison makes a NaN count as loud.
bool Loud(float x) { return !(std::fabs(x) < float(kLimiterPairQuiet)); }

} // namespace

void LimiterPairPrepare(double release, ZLimiterPairRelease& k) {
  k.release = release;
  const double r2 = release * release, r4 = r2 * release * release;
  k.groupPowers[0] = float(release);
  k.groupPowers[1] = float(r2);
  k.groupPowers[2] = float(r2 * release);
  k.groupPowers[3] = float(r4);
  k.attackShare = float(1.0 - release);
  k.groupSpan = r4;
  k.groupSpans = r4 * r4;
  // Leaves before dividing by a release that may be 0; the chunk tables keep their old contents.
  if (!(release >= kLimiterPairChunkRelease)) return;
  constexpr int32_t L = ZLimiterPairRelease::kSegment;
  // up[k] = R^(k+1), down[k] = R^-k, doubling the rows known at each step.
  const double inverse = 1.0 / release, unit = 1.0 / kLimiterPairCeiling;
  double up[L], down[L];
  up[0] = release;
  up[1] = r2;
  down[0] = 1.0;
  down[1] = inverse;
  // At n = 2 the steps are R^2 and R^-2, which turn rows 0 and 1 into rows 2 and 3.
  for (int32_t n = 2; n < L; n *= 2) {
    const double upStep = up[n - 1], downStep = down[n - 1] * inverse;  // R^n, R^-n
    for (int32_t m = 0; m < n; ++m) {
      up[n + m] = up[m] * upStep;
      down[n + m] = down[m] * downStep;
    }
  }
  const double toWeight = (1.0 - release) * inverse * unit;
  for (int32_t m = 0; m < L; ++m)
    for (int32_t lane = 0; lane < 8; ++lane) {
      k.powers[m][lane] = float(up[m]);
      k.inverses[m][lane] = float(down[m] * inverse * unit);
      k.weights[m][lane] = float(down[m] * toWeight);
    }
  const double span = up[L - 1], spanInverse = down[L - 1] * inverse;  // R^L, R^-L
  k.spans[0] = span;
  k.spans[1] = span * span;
  k.spans[2] = k.spans[1] * span;
  k.spans[3] = k.spans[1] * k.spans[1];
  k.spanInverses[0] = 1.0;
  k.spanInverses[1] = spanInverse;
  k.spanInverses[2] = spanInverse * spanInverse;
  k.spanInverses[3] = k.spanInverses[2] * spanInverse;
}

int32_t LimiterPairFollowQuietScalar(const float* left, const float* right, int32_t frames, double release,
                                     double* envelopes) {
  for (int32_t i = 0; i < frames; i += 8) {
    const int32_t end = frames - i >= 8 ? i + 8 : frames;
    // Scans the whole group before following any of it, so the envelopes still match frame i on
    // return.
    for (int32_t k = i; k < end; ++k)
      if (Loud(left[k]) || Loud(right[k])) return i;
    for (int32_t k = i; k < end; ++k) {
      envelopes[0] = Follow(envelopes[0], left[k], release);
      envelopes[1] = Follow(envelopes[1], right[k], release);
    }
  }
  return frames > 0 ? frames : 0;
}

int32_t LimiterPairLimitScalar(float* left, float* right, int32_t frames, double release, double* envelopes) {
  float* channels[2] = {left, right};
  for (int32_t i = 0; i < frames; ++i) {
    if (i % 8 == 0) {
      const int32_t end = frames - i >= 8 ? i + 8 : frames;
      // A NaN at frame 13 returns 8, with frames 0 to 7 already limited.
      for (int32_t k = i; k < end; ++k)
        if (!std::isfinite(left[k]) || !std::isfinite(right[k])) return i;
    }
    for (int c = 0; c < 2; ++c) {
      const double x = channels[c][i];
      envelopes[c] = Follow(envelopes[c], channels[c][i], release);
      // An envelope of twice the ceiling halves the sample.
      channels[c][i] = float(x * (envelopes[c] < kLimiterPairCeiling ? 1.0 : kLimiterPairCeiling / envelopes[c]));
    }
  }
  return frames > 0 ? frames : 0;
}
