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
// A module sets the value's range, default and number, then calls Init once:
//
//   delayTime.Value().SetDefault(0.25);
//   delayTime.Init(this, "Time", "", "<name>Time</name> of the first echo.");
//
// SetNormalized, GetNormalized, SyncProcessing, ResetPrevious, GetGainRamp and FillBlock
// run per block on the audio thread and never allocate; set-up, texts and Store belong
// to the building, GUI and storage paths.
#pragma once

#include "plugin/parameters/ZModulatableParameter.h"
#include "plugin/parameters/ZValue.h"

#include <algorithm>
#include <cmath>
#include <utility>

class ZHashedString;
class ZModulationVoice;
class ZVariant;

class ZValueParameter : public ZModulatableParameter {
public:
  // The set-up: registers the parameter with its owner group (ZParameter::Register),
  // clears the immediate flag and the three low kind options, and starts the processing
  // and the previous processing number at the value's default (processing changed flag
  // set). The value's own number stays as the module set it. Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help);
  // The same set-up under the names that kinds with other value layouts use.
  void InitLargerValue(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
    Init(owner, name, id, help);
  }
  void InitExtendedValue(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
    Init(owner, name, id, help);
  }
  void InitWideValue(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
    Init(owner, name, id, help);
  }
  void InitFrequency(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help) {
    Init(owner, name, id, help);
  }

  int32_t GetType() const override { return 1; }
  ZValueBase* GetValue() override { return value_; }
  // Processing number := min + (max - min) * curve(n), not limited; then NotifyChanged.
  void SetNormalized(double n) override;
  // Value number := the value's number at n (limited), then PostChange.
  bool SetValueNormalized(double n) override;
  // Value number := the value's number at n (limited), nothing posted.
  bool SetNormalizedQuiet(double n) override;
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
  // Keyed storage for settings objects that keep the parameter outside the plug-in
  // state: saving writes ToStored(value number) as the double attribute `key` unless the
  // number is at its default (within 1e-10); loading reads FromStored of it (the default
  // when missing or unreadable), limits it and makes it the value and processing number.
  // The stored flag, the preset mark and the modulation block play no part.
  void StoreAs(const ZXMLStoreContext& context, const ZString& key);
  void StoreAs(const ZXMLStoreContext& context, const ZHashedString& key);
  // What StoreAs loads for a missing key: the default, limited, as value and processing
  // number.
  void LoadDefault() { SetBoth(value_->GetDefault()); }
  // Keyed storage with a caller's default: saving writes ToStored(value number) as a
  // double unless it is within 1e-10 of `fallback` (a stale attribute goes); loading takes
  // FromStored of the attribute (`fallback` when missing, unreadable or not finite), held within the
  // range (a reversed range gives its minimum), as value and processing number, without
  // notifying.
  void StoreValue(const ZXMLStoreContext& context, const ZString& key, double fallback);
  // The same with a key hashed once by the caller (a constant key costs no hashing).
  void StoreValue(const ZXMLStoreContext& context, const ZHashedString& key, double fallback);
  // StoreValue's load from an attribute the caller found (null when the key is missing),
  // for stores that find all their keys in one walk over the element.
  void LoadValue(const ZVariant* stored, double fallback);
  // StoreAs under the id, or under the display name when the id is empty.
  void Store(const ZXMLStoreContext& context);

  // The parameter's numbers for the `count` samples of the current block, from the block
  // fields: the positions of block start and end (limited to the range, through the
  // value's curve) joined by a ramp, or one constant when the step per sample is below
  // 1e-10 or a modulated parameter is not changing; a modulated parameter then gets its
  // modulation added (the voice is handed to the modulation block); last the positions
  // go back through the curve and the range. Audio thread; no allocation, no lock.
  void FillBlock(ZModulationVoice* voice, int32_t count, float* values);
  // FillBlock for samples first .. first + count - 1 of a block of `total` samples: the
  // same ramp, cut into pieces that fit a caller's fixed buffer. The modulation block
  // receives each piece on its own.
  void FillBlock(ZModulationVoice* voice, int32_t first, int32_t count, int32_t total, float* values);
  // The value for a whole block: the processing number, moved by the modulation block's
  // amount for the block when the block is active: in its position (wrapped into 0..1
  // for circular blocks, else limited), or for the frequency domain as a frequency of
  // 20 .. 20000 Hz on the 20 Hz .. 20 kHz position scale. Audio thread; no allocation.
  double GetBlockValue(ZModulationVoice* voice, int32_t length) const;
  // Numbers from the previous processing number to the processing number over `count`
  // samples (a constant when the positions differ by less than 1e-10 per sample), with
  // the block's modulation added while it is active. Audio thread; no allocation.
  void RenderRamp(ZModulationVoice* voice, int32_t count, double* values);

  // The number written to the store, and back.
  virtual double ToStored(double x) const { return x; }
  virtual double FromStored(double x) const { return x; }

  double GetProcessing() const { return processing_.Get(); }
  ZValueStorage& GetProcessingStorage() { return processing_; }
  double GetPrevious() const { return previous_; }
  // The number a block operation last applied, for operations that ramp from it.
  void SetPrevious(double x) { previous_ = x; }
  uint8_t GetKindOptions() const { return kindOptions_; }
  void SetKindOptions(uint8_t options) { kindOptions_ = options; }

protected:
  ZValueParameter() = default;
  void Attach(ZValue& value) { value_ = &value; }
  // The plain number several kinds start from: id "value", step 0.00025, maximum step
  // 0.0025, default 0, `format`, processing and previous processing number 0 (defined
  // rather than whatever memory held). The range stays as the kind set it.
  void StartPlainNumber(const ZString& format);

  // The linear position of x in the value's range, limited (0 for a zero-width range).
  double LinearPosition(double x) const;
  // x limited to the value's range (NaN to its minimum).
  double InRange(double x) const {
    const double min = value_->GetMin(), max = value_->GetMax();
    if (x > max) x = max;
    return x >= min ? x : min;
  }
  // x limited to the range becomes the processing number (changed) and the value
  // number (changed flag set).
  void SetBoth(double x);
  // FillBlock for values on a logarithmic scale from e^a to e^b (a = ln min, b = ln max):
  // positions (ln max(x, min) - a) / (b - a), neither limited nor curved, filled and
  // modulated as FillBlock does in double precision, then through the value's curve and
  // exp(a + (b - a) * position).
  void RenderLogarithmic(ZModulationVoice* voice, int32_t count, double* values, double a, double b);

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
  // The block positions: ramp or constant, then the modulation of a modulated parameter.
  template <class T>
  void FillPositions(ZModulationVoice* voice, T* values, int32_t count, double start, double step, int32_t first);
  void SaveNumber(const ZXMLStoreContext& context, const ZHashedString& key, bool always);
  void LoadNumber(const ZXMLStoreContext& context, const ZHashedString& key);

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

  // FillBlock for the logarithmic frequency scale, in double precision. Audio thread; no
  // allocation, no lock.
  void FillBlockLogarithmic(ZModulationVoice* voice, int32_t count, double* values) {
    this->RenderLogarithmic(voice, count, values, this->value_.GetLogMin(), this->value_.GetLogMax());
  }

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
