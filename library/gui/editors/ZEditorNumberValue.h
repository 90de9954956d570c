// ZEditorNumberValue.h
//
// The number behind a knob of the envelope tools' windows: a double within a range with a
// default, a step and a larger step, shown as the number times a display factor with a
// unit ("16", "10.0 ms"); integers are rounded.
//
//   ZEditorNumberValue count(16, 2, 256, 1, 10, true);
//   ZEditorNumberValue detail(0.01, 0.0001, 1, 0.000249975, 0.00249975, false, 1000, " ms");
//
// GUI thread.
#pragma once

#include "library/io/ui/ZValueBase.h"

class ZEditorNumberValue : public ZValueBase {
public:
  ZEditorNumberValue(double value, double minimum, double maximum, double step, double bigStep, bool integer,
                     double displayFactor = 1.0, const char* unit = "");

  double Get() const { return value_; }
  // Limited to the range (integers rounded); true when the number changed.
  bool Set(double v);

  bool ResetToDefault() override { return Set(default_); }
  const ZValueTypeTag* GetTypeTag() const override;
  ZString ToText() const override { return NormalizedToText(GetNormalized()); }
  bool FromText(const ZString& text) override;
  void Clamp() override { Set(value_); }
  bool Increment(int32_t count, int32_t shift) override { return Set(value_ + count * (shift ? bigStep_ : step_)); }
  bool IncrementSteps(int32_t count) override { return Set(value_ + count * step_); }
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override { return ValueToNormalized(value_); }
  bool SetNormalized(double n) override { return Set(minimum_ + n * (maximum_ - minimum_)); }
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return 0.0; }

private:
  double Limit(double v) const;

  double value_, default_, minimum_, maximum_, step_, bigStep_;
  bool integer_;
  double displayFactor_;
  const char* unit_;
};
