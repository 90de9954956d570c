// ZTestValue.h
//
// Test support of the value controls: a plain number value with a range, a default, a
// step, an origin and an optional list of option texts (a discrete value then), that
// records the times handed to it by tap tempo. Display text: the number with two
// decimals ("0.25"), or the option's text.
//
//   ZTestValue gain(0.5, 0.0, 1.0);           // number 0.5, default 0.5, step 0.001
//   ZTestValue mode({"Off", "Soft", "Hard"}); // 3 options, index 0
//
// The GUI thread only.
#pragma once

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class ZTestValue : public ZValueBase {
public:
  ZTestValue(double number, double minimum, double maximum)
      : x(number), min(minimum), max(maximum), def(number), step((maximum - minimum) / 1000.0) {
    discrete_ = false;
  }
  explicit ZTestValue(std::vector<std::string> optionTexts, int32_t index = 0)
      : x(index), min(0), max(std::max<double>(double(optionTexts.size()) - 1, 0)), def(index), step(1),
        options(std::move(optionTexts)) {
    discrete_ = true;
  }
  // A discrete value without option texts (n options of their numbers' texts).
  static ZTestValue* Discrete(int32_t n) {
    auto* v = new ZTestValue(0, 0, std::max(n - 1, 0));
    v->discrete_ = true;
    v->step = 1;
    v->count = n;
    return v;
  }

  static const ZValueTypeTag* Tag() {
    static const ZValueTypeTag tag{"test"};
    return &tag;
  }
  const ZValueTypeTag* GetTypeTag() const override { return Tag(); }
  ZString GetText() const override { return ZStringOfUtf8(Number(x)); }
  void SetText(const ZString& text) override { Write(std::strtod(Utf8(text).c_str(), nullptr)); }
  bool ResetToDefault() override { return Write(def); }
  bool IsDefault() const override { return x == def; }
  ZString ToText() const override { return NormalizedToText(GetNormalized()); }
  bool FromText(const ZString& text) override {
    std::string s = Utf8(text);
    for (size_t i = 0; i < options.size(); ++i)
      if (s == options[i]) return Write(double(i));
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end == s.c_str()) return false;
    x = v;  // unclamped: the control clamps
    return true;
  }
  void Clamp() override {
    if (std::isnan(x)) x = min;
    x = std::clamp(x, min, max);
  }
  bool Increment(int32_t n, int32_t) override { return IncrementSteps(n); }
  bool IncrementSteps(int32_t n) override {
    ++steps;
    stepped += n;
    return Write(x + n * step);
  }
  bool SetFromSeconds(double seconds) override {
    tapSeconds.push_back(seconds);
    return Write(seconds);
  }
  double ValueToNormalized(double v) const override { return max > min ? (v - min) / (max - min) : 0.0; }
  double GetNormalized() const override { return ValueToNormalized(x); }
  bool SetNormalized(double n) override { return Write(min + std::clamp(n, 0.0, 1.0) * (max - min)); }
  ZString NormalizedToText(double n) const override {
    double v = min + n * (max - min);
    if (!options.empty()) {
      // As the real option values: any number (a loaded NaN too) names one of the options.
      const double index = std::isfinite(v) ? std::clamp(std::round(v), 0.0, double(options.size() - 1)) : 0.0;
      return ZStringOfUtf8(options[size_t(index)]);
    }
    return ZStringOfUtf8(Number(v));
  }
  double TextToNormalized(const ZString&) const override { return 0; }
  double GetOriginNormalized() const override { return origin; }
  int32_t GetItemCount() const override { return count >= 0 ? count : int32_t(options.size()); }
  int32_t GetItemColumns() const override { return columns; }
  ZContentRef GetItemContent(int32_t i) const override {
    ZContentRef c;
    if (i >= 0 && size_t(i) < options.size()) c.FromText(ZStringOfUtf8(options[size_t(i)]), kContentFlags);
    else c.FromText(ZStringOfUtf8(std::to_string(i)), kContentFlags);
    return c;
  }

  bool Write(double v) {
    v = std::clamp(v, min, max);
    bool changed = v != x;
    x = v;
    return changed;
  }
  static std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
  }
  static std::string Utf8(const ZString& s) { return Utf8Of(s); }
  void SetDiscrete(bool on) { discrete_ = on; }

  double x, min, max, def, step;
  double origin = 0;
  std::vector<std::string> options;
  int32_t count = -1;
  int32_t columns = 0;
  int32_t steps = 0;
  int32_t stepped = 0;
  std::vector<double> tapSeconds;
};
