#include "plugin/core/ZLimiterPair.h"

#include <cmath>

SORVELIN_KERNEL_POINTER(ZLimiterPairFollowQuietFn, LimiterPairFollowQuiet, LimiterPairFollowQuietSse2,
                        LimiterPairFollowQuietAvx2, LimiterPairFollowQuietAvx2);
SORVELIN_KERNEL_POINTER(ZLimiterPairLimitFn, LimiterPairLimit, LimiterPairLimitSse2, LimiterPairLimitAvx2,
                        LimiterPairLimitAvx2);

namespace {

double Follow(double envelope, float x, double release) {
  const double level = std::fabs(double(x));
  return level + (envelope - level) * (level > envelope ? 0.0 : release);
}

bool Loud(float x) { return !(std::fabs(x) < float(kLimiterPairQuiet)); }

} // namespace

int32_t LimiterPairFollowQuietScalar(const float* left, const float* right, int32_t frames, double release,
                                     double* envelopes) {
  for (int32_t i = 0; i < frames; i += 8) {
    const int32_t end = frames - i >= 8 ? i + 8 : frames;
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
      for (int32_t k = i; k < end; ++k)
        if (!std::isfinite(left[k]) || !std::isfinite(right[k])) return i;
    }
    for (int c = 0; c < 2; ++c) {
      const double x = channels[c][i];
      envelopes[c] = Follow(envelopes[c], channels[c][i], release);
      channels[c][i] = float(x * (envelopes[c] < kLimiterPairCeiling ? 1.0 : kLimiterPairCeiling / envelopes[c]));
    }
  }
  return frames > 0 ? frames : 0;
}
