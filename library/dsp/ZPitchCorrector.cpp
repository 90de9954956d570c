/*
 * Pulls a detected note towards the nearest allowed one. Update turns the settings into rates and
 * must run before Process relies on them; Process keeps its state between blocks.
 */
#include "library/dsp/ZPitchCorrector.h"

#include <algorithm>
#include <cmath>

void ZPitchCorrector::Update() {
  const double slow = std::pow(1.0 - Speed, 4.0), loose = std::pow(1.0 - Depth, 4.0);
  // Speed 1 engages within one sample; Speed 0 takes about a second.
  EngageIncrement = 1.0 / (slow * SampleRate + 1.0);
  SmoothingTime = loose * SampleRate;
}

int32_t ZPitchCorrector::FindNearestAllowedNote(double x) const {
  if (!std::isfinite(x) || x > 1e9) return -1;
  const double rounded = std::nearbyint(x);
  if (rounded < 0.0) return -1;
  const int32_t r = int32_t(rounded);
  if (Allowed[r % 12]) return r;
  const int32_t s = x > rounded ? 1 : -1;
  // Searches outwards, nearer side first: 60.3 tries 61, 59, 62, 58 and so on up to 66.
  for (int32_t k = 1; k <= 6; ++k) {
    for (int32_t candidate : {r + k * s, r - k * s}) {
      if (Allowed[(candidate % 12 + 12) % 12]) return candidate;
      if (k == 6) break;  // the search ends with r + 6s
    }
  }
  return -1;
}

void ZPitchCorrector::Process(int32_t length, double note) {
  InputNote = note;
  const int32_t d = FindNearestAllowedNote(note);
  if (d < 0) {
    OutputNote = note;
    CurrentNote = -1;
    return;
  }
  if (d != CurrentNote) {
    EngageLevel = 0.0;
    SmoothedDeviation = 0.0;
  }
  CurrentNote = d;
  const double a = double(length), deviation = note - double(d);
  // A smoothing time near zero would divide by zero, so the deviation is then taken at once.
  const double g = a != 0.0 && std::fabs(SmoothingTime / a) >= 1e-10 ? std::exp(-a / SmoothingTime) : 0.0;
  SmoothedDeviation = deviation + (SmoothedDeviation - deviation) * g;
  OutputNote = note - SmoothedDeviation * EngageLevel;
  // Raised after use, so the first block on a new note passes unchanged.
  EngageLevel = std::min(1.0, EngageLevel + a * EngageIncrement);
}
