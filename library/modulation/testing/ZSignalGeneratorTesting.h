// Test helpers for the signal generator: distances in units in the last place, and a
// generator set up for checking one rendering stage on a known input.
#pragma once

#include "library/modulation/ZSignalGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// How many floats lie between a and b (0 for equal values, also +0 and -0).
inline int64_t UlpDistance(float a, float b) {
  if (a == b) return 0;
  if (std::isnan(a) || std::isnan(b)) return INT64_MAX;
  const auto key = [](float x) {
    int32_t i;
    std::memcpy(&i, &x, sizeof(i));
    return i < 0 ? int64_t(INT32_MIN) - int64_t(i) : int64_t(i);
  };
  const int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

inline std::vector<float> TableOf(const ZSignalGenerator& g) {
  const float* t = g.Table();
  return std::vector<float>(t, t + ZSignalGenerator::kTableSize);
}

// A generator whose Normal rendering starts from `input` (a full custom sample, no
// normalisation), so the stage under test sees exactly these values.
struct ZStageRig {
  explicit ZStageRig(const std::vector<float>& input) {
    std::memcpy(generator.CustomSample, input.data(), sizeof(float) * ZSignalGenerator::kTableSize);
    generator.CustomSamplePresent = true;
    generator.Normalize = false;
    generator.Settings.Depth = 1.0;
  }
  std::vector<float> Render() {
    generator.CopySettingsBlock();
    generator.Regenerate();
    return TableOf(generator);
  }
  ZSignalGenerator generator;
};

// 0, 1/8192, ... : a ramp whose every value is distinct.
inline std::vector<float> Ramp() {
  std::vector<float> r(ZSignalGenerator::kTableSize);
  for (int32_t i = 0; i < ZSignalGenerator::kTableSize; ++i) r[size_t(i)] = float(i) / 8192.0f;
  return r;
}
