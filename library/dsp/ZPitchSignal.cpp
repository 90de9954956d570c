/*
 * Two separate, stateless passes over arrays the caller owns. One scans forward for peaks and then
 * searches between neighbouring peaks; the other copies the source and filters the copy in place.
 */
#include "library/dsp/ZPitchSignal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int32_t FindPitchPeaks(const float* x, int32_t n, int32_t maxPeaks, int32_t* peaks, int32_t* valleys) {
  int32_t j = 0;
  if (n >= 5 && maxPeaks > 0) {
    const int32_t limit = std::min(maxPeaks, n);
    for (int32_t i = 2; i <= n - 3 && j < limit; ++i)
      if (x[i] > x[i - 1] && x[i] > x[i + 1] && x[i] > x[i - 2] && x[i] > x[i + 2]) peaks[j++] = i;
  }
  if (valleys) {
    if (j == 0) {
      valleys[0] = n;
    } else {
      valleys[0] = 1;
      for (int32_t k = 1; k < j; ++k) {
        const int32_t a = peaks[k - 1], b = peaks[k];
        // The later peak's index doubles as "nothing found yet", so the first sample between the
        // peaks is taken whatever its value. With equal lows the earliest stays.
        int32_t lowest = b;
        for (int32_t i = a + 1; i < b; ++i)
          if (lowest == b || x[i] < x[lowest]) lowest = i;
        valleys[k] = lowest;
      }
      valleys[j] = n;
    }
  }
  return j;
}

void SmoothPitchCurve(const float* source, float* target, double width, int32_t n) {
  if (n <= 0) return;
  std::memcpy(target, source, sizeof(float) * size_t(n));
  // Width 12 and n = 64 give c = 0.004 and a middle coefficient of 2^-0.004, about 0.9972.
  const double c = width * 0.021333333333333333 / n;
  const double coefficients[3] = {std::exp2(-0.5145731728297583 * c), std::exp2(-c),
                                  std::exp2(-1.7369655941662063 * c)};
  for (double a : coefficients) {
    double y = 0.0;
    for (int32_t i = n - 1; i >= 0; --i) {
      y = a * y + (1.0 - a) * target[i];
      target[i] = float(y);
    }
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      s = a * (s + target[i]);
      target[i] = float(s);
    }
  }
}
