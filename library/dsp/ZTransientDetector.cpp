/*
 * Measures a rising level sample by sample: a running mean is rooted, summed over a second window,
 * and the ratio of that sum to its predecessor becomes a value from 0 to 1. Setup has to size both
 * windows before Process, which carries their state across calls.
 */
#include "library/dsp/ZTransientDetector.h"

#include <algorithm>
#include <cmath>

double ZTransientDetector::LimitOf(double x) {
  const double x2 = x * x;
  return ((6571.60321045 * x2 + 1110.73858786) * x2 + 9.19609538838) * x2 + 0.010402976880000026 +
         ((-4340.17949486 * x2 - 139.423931897) * x2 - 0.354776623542) * x;
}

void ZTransientDetector::Setup(double sampleRate, double window) {
  Window = window;
  SampleRate = sampleRate;
  RateFactor = sampleRate * 2.2675736961451248e-05;
  level_.SetLength(std::max(window, 0.01) * sampleRate);
  root_.SetLength(window * sampleRate);
  Limit = LimitOf(window);
}

void ZTransientDetector::Process(const float* in, float* out, int32_t count, bool multiply) {
  const double l1 = level_.GetReciprocalLength();
  const double l2 = root_.GetReciprocalLength();
  const double limit = Limit > 0.0 ? Limit : 1.0;
  for (int32_t i = 0; i < count; ++i) {
    const float x = in[i];
    const double r = std::sqrt(std::max(level_.Push(x) * l1, 0.0));
    const double previous = root_.GetSum();
    const double sum = root_.Push(float(r));
    // The floors avoid a division by zero and give silence a ratio of 1, hence a measure of 0.
    const double t = std::max(sum * l2, 1e-8) / std::max(previous * l2, 1e-8);
    const double u = (t - 1.0) * RateFactor;
    // With a limit of 0.008, u = 0.004 gives 0.5 and anything from 0.008 up gives 1.
    double y = t > 1.0 ? std::min(u, limit) / limit : 0.0;
    if (multiply) y *= double(x);
    out[i] = float(y);
  }
  LastLevel = count > 0 ? double(in[count - 1]) : LastLevel;
}
