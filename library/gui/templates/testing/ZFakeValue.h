// ZFakeValue.h
//
// A value for the skinned-control tests, fuzz target and benchmarks: a position 0..1 with
// an origin and a default, optional named entries (a list value: GetItemCount steps) and a
// display text; it counts its writes and resets.
//
//   ZFakeValue v;  v.entries = {"Tape", "Digital"};  v.steps = 2;
#pragma once

#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// A copy of the text (a ZString made from a char pointer only borrows it).
inline ZString ZCopyText(const std::string& text) {
  const std::u16string units(text.begin(), text.end());
  return ZString(units.data(), int32_t(units.size()));
}

class ZFakeValue : public ZValueBase {
public:
  bool ResetToDefault() override {
    ++resets;
    return SetNormalized(defaultPosition);
  }
  const ZValueTypeTag* GetTypeTag() const override {
    static const ZValueTypeTag tag{"fake"};
    return &tag;
  }
  ZString ToText() const override {
    if (!entries.empty()) return ZCopyText(entries[size_t(std::clamp(Index(), 0, int32_t(entries.size()) - 1))]);
    return ZCopyText(text);
  }
  bool FromText(const ZString&) override { return false; }
  void Clamp() override { position = std::clamp(position, 0.0, 1.0); }
  bool Increment(int32_t n, int32_t /*shift*/) override {
    if (steps < 2) return SetNormalized(position + 0.01 * n);
    return SetItem(Index() + n);
  }
  // The list value's large step: sign(n) * max(1, |n| >> 2) entries.
  bool IncrementSteps(int32_t n) override {
    return Increment((n > 0 ? 1 : n < 0 ? -1 : 0) * std::max(1, std::abs(n) >> 2), 0);
  }
  double ValueToNormalized(double x) const override { return x; }
  double GetNormalized() const override { return position; }
  double GetNormalizedQuantized() const override {
    return steps < 2 ? position : std::nearbyint(position * (steps - 1)) / (steps - 1);
  }
  bool SetNormalized(double t) override {
    const double before = position;
    position = std::clamp(t, 0.0, 1.0);
    ++sets;
    return position != before;
  }
  ZString NormalizedToText(double) const override { return ToText(); }
  double TextToNormalized(const ZString&) const override { return 0.0; }
  double GetOriginNormalized() const override { return origin; }
  int32_t GetItemCount() const override { return steps; }
  bool SetItem(int32_t i) override {
    return SetNormalized(steps < 2 ? 0.0 : double(std::clamp(i, 0, steps - 1)) / double(steps - 1));
  }
  int32_t Index() const { return steps < 2 ? 0 : int32_t(std::lround(position * (steps - 1))); }
  void SetDiscrete(bool on) { discrete_ = on; }

  double position = 0.0, origin = 0.0, defaultPosition = 0.0;
  int32_t steps = 0;
  std::string text;
  std::vector<std::string> entries;
  int32_t sets = 0, resets = 0;
};
