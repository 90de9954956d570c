// ZValueParameter.h
//
// The layer shared by every parameter kind that embeds a double value: three numbers,
// the value number inside the embedded value (what the GUI edits, what is stored and
// reported to the host), the processing number (read by the audio code, written by host
// automation through SetNormalized) and the previous processing number (where the last
// block ended, for ramps). ZValueParameterT<V> embeds a value of kind V; the kinds only
// pick the value kind, the range and, for gain kinds, the gain operations.
//
//   class ZParameterNumber : public ZValueParameterT<ZValue> { ... };
//   gain.SetNormalized(0.75);                 // processing number 12 (of -24..24)
//   gain.GetAutomationValue();                // still the value number's position
//
// SetNormalized, GetNormalized, SyncProcessing, ResetPrevious and GetGainRamp run per
// block on the audio thread and never allocate; texts and Store belong to the GUI and
// storage paths.
#pragma once

#include "plugin/parameters/ZModulatableParameter.h"
#include "plugin/parameters/ZValue.h"

#include <algorithm>
#include <cmath>
#include <utility>

class ZValueParameter : public ZModulatableParameter {
public:
  int32_t GetType() const override { return 1; }
  ZValueBase* GetValue() override { return value_; }
  // Processing number := min + (max - min) * curve(n), not limited; then NotifyChanged.
  void SetNormalized(double n) override;
  // Value number := the value's number at n (limited), then PostChange.
  bool SetValueNormalized(double n) override;
  // The position of the processing number.
  double GetNormalized() const override;
  // The position of the value number (0 for a zero-width range).
  double GetAutomationValue() const override;
  void SyncProcessing() override;
  void ResetPrevious() override;
  double GetDefaultNormalized() const override;
  void Clamp() override { value_->Clamp(); }
  ZString GetText() const override { return value_->ToText(); }
  ZString NormalizedToText(double n) const override { return value_->NormalizedToText(n); }
  double TextToNormalized(const ZString& text) const override { return value_->TextToNormalized(text); }
  // Saving writes ToStored(value number) as a double under GetStoreName(true, full),
  // unless full is false and the value is at its default; loading reads FromStored of
  // the attribute under the context's name form (the default when missing or
  // unreadable), limits it and makes it the value and processing number. The modulation
  // block follows in both directions. Parameters without the stored flag, and those not
  // stored in presets inside a preset tree, do nothing.
  void Store(const ZXMLStoreContext& context, bool full) override;

  // The number written to the store, and back.
  virtual double ToStored(double x) const { return x; }
  virtual double FromStored(double x) const { return x; }

  double GetProcessing() const { return processing_.Get(); }
  ZValueStorage& GetProcessingStorage() { return processing_; }
  double GetPrevious() const { return previous_; }
  uint8_t GetKindOptions() const { return kindOptions_; }
  void SetKindOptions(uint8_t options) { kindOptions_ = options; }

protected:
  ZValueParameter() = default;
  void Attach(ZValue& value) { value_ = &value; }

  // The linear position of x in the value's range, limited (0 for a zero-width range).
  double LinearPosition(double x) const;
  // x limited to the range becomes the processing number (changed) and the value
  // number (changed flag set).
  void SetBoth(double x);

  // Gain operations of the decibel kinds: the value moves by 20 log10(factor), and the
  // block ramp runs between 10^(previous/20) and 10^(processing/20), times scale.
  bool ApplyDecibelGainFactor(double factor);
  bool GetDecibelGainRamp(int32_t length, double& start, double& increment, double scale);
  // The same for values that hold the square root of a gain.
  bool ApplySquareRootGainFactor(double factor);
  bool GetSquareRootGainRamp(int32_t length, double& start, double& increment, double scale);

  double previous_ = 0.0;
  ZValueStorage processing_{0.0, false};
  uint8_t kindOptions_ = 0;

private:
  template <class Gain>
  bool GainRamp(int32_t length, double& start, double& increment, double scale, Gain gain);

  ZValue* value_ = nullptr;
};

// A value parameter embedding a value of kind V, bound to its own number (0, changed
// flag set, then limited into the range the arguments give).
template <class V>
class ZValueParameterT : public ZValueParameter {
public:
  V& Value() { return value_; }
  const V& Value() const { return value_; }

protected:
  template <class... A>
  explicit ZValueParameterT(A&&... args) : value_(ZValueStorage(0.0, true), std::forward<A>(args)...) {
    Attach(value_);
  }

  V value_;
};

// Value parameters of the frequency values: positions map to processing numbers on the
// value's logarithmic scale (exp(ln min + n * (ln max - ln min)), not limited).
template <class V>
class ZLogarithmicParameterT : public ZValueParameterT<V> {
public:
  void SetNormalized(double n) override {
    const V& v = this->value_;
    this->processing_.Write(std::exp(v.GetLogMin() + n * (v.GetLogMax() - v.GetLogMin())));
    this->NotifyChanged();
  }
  double GetNormalized() const override { return LogPosition(this->processing_.Get()); }
  double GetDefaultNormalized() const override { return LogPosition(this->value_.GetDefault()); }

protected:
  using ZValueParameterT<V>::ZValueParameterT;

  // (ln(max(x, min)) - ln min) / (ln max - ln min), not limited above; 0 for a
  // zero-width range.
  double LogPosition(double x) const {
    const V& v = this->value_;
    if (v.GetLogMax() == v.GetLogMin()) return 0.0;
    return (std::log(std::max(x, v.GetMin())) - v.GetLogMin()) / (v.GetLogMax() - v.GetLogMin());
  }
};
