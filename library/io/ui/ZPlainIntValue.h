// ZPlainIntValue.h
//
// An integer value with a range and a default, for controls that edit a plain number of
// their own (the colour editor's red, green, blue, alpha, hue, saturation and value).
// Text is the decimal number; writes are limited to the range.
//
//   ZPlainIntValue red(0, 255, 128, 255);     // range 0..255, default 128, value 255
//   red.Set(300);                             // 255
//
// One thread at a time (the GUI thread).
#pragma once

#include "library/io/ui/ZValueBase.h"

class ZPlainIntValue : public ZValueBase {
public:
  ZPlainIntValue(int32_t minimum, int32_t maximum, int32_t defaultValue, int32_t value);

  int32_t Get() const { return value_; }
  // Limited to the range; true when the value changed.
  bool Set(int32_t value);

  static const ZValueTypeTag* Tag();
  const ZValueTypeTag* GetTypeTag() const override { return Tag(); }
  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override { return Set(default_); }
  bool IsDefault() const override { return value_ == default_; }
  ZString ToText() const override { return GetText(); }
  bool FromText(const ZString& text) override;
  void Clamp() override { Set(value_); }
  bool Increment(int32_t count, int32_t) override { return Set(value_ + count); }
  bool IncrementSteps(int32_t count) override { return Set(value_ + count); }
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override { return ValueToNormalized(value_); }
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return 0.0; }

private:
  int32_t minimum_, maximum_, default_, value_;
};
