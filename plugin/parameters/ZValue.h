// ZValue.h
//
// The double value: a number bound through a storage record, with range, default, step
// and accelerated step, an optional quantisation to a number of positions, an origin for
// drawn arcs and a display format for the framework formatter ("{+0.2} dB"; empty shows
// the number with 4 decimals). Kinds refine it by overriding the number texts and the
// curve between linear position and normalised position, so that storage, range and
// step handling stay the same for all of them.
//
//   ZValue gain(ZValueStorage(0.0), -24.0, 24.0);   // step 0.012, maximum step 0.12
//   gain.Increment(1, 3);                           // +0.096
//   gain.GetText();                                 // "0.096": 10 significant digits
//
// Not synchronised (see ZValueBase). The block mappings run on the audio thread and
// never allocate; text operations allocate.
#pragma once

#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

class ZValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  // Binds the record (see ZValueStorage), takes the bound number as the default and
  // limits the number to min..max. Steps follow the range; format "{+0.2} dB".
  ZValue(const ZValueStorage& storage, double min, double max);

  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void Store(const ZXMLStoreContext& context) override;
  // "id", "min", "max", "default" (default and number, changed flag), "value" (number;
  // also the default when "default" is absent), "inc", "maxinc", "format"; then
  // RangeChanged, keeping the steps the element gives.
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  ZString ToText() const override;
  bool FromText(const ZString& text) override;
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  bool IncrementSteps(int32_t count) override;
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override;
  double GetNormalizedQuantized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override;

  // Limits the number, then sets the steps from the range: step (max - min) * 0.00025
  // (1 when not positive), maximum step ten times that.
  virtual void RangeChanged();
  // The number at a normalised position.
  virtual double FromNormalized(double n) const;
  // In place: positions to numbers (the curve, then x * (max - min) + min). Real-time
  // safe: no allocation.
  virtual void FromNormalizedBlock(double* values, int32_t count) const;
  virtual void FromNormalizedBlockFloat(float* values, int32_t count) const;

  double Get() const { return storage_.Get(); }
  // Writes the number (changed flag set) and limits it; true when the number changed.
  bool Set(double x) { return WriteNumber(x); }
  ZValueStorage& GetStorage() { return storage_; }
  const ZValueStorage& GetStorage() const { return storage_; }

  double GetMin() const { return min_; }
  double GetMax() const { return max_; }
  // Sets the range and runs RangeChanged.
  void SetRange(double min, double max);
  double GetDefault() const { return default_; }
  void SetDefault(double x) { default_ = x; }
  double GetStep() const { return step_; }
  double GetMaxStep() const { return maxStep_; }
  void SetSteps(double step, double maxStep);
  int32_t GetStepCount() const { return stepCount_; }
  void SetStepCount(int32_t count) { stepCount_ = count; }
  double GetOrigin() const { return origin_; }
  void SetOrigin(double origin) { origin_ = origin; }
  const ZTinyString& GetFormat() const { return format_; }
  void SetFormat(const ZString& format) { format_ = format; }

protected:
  // The display text of a number, and the number of a display text (false when the
  // text cannot be read). The base uses the format.
  virtual ZString FormatNumber(double x) const;
  virtual bool ParseNumber(const ZString& text, double& x) const;
  // Sets the changed flag, writes x when it differs, limits; true when the number changed.
  bool WriteNumber(double x);
  // Moves the normalised position by 0.00025 per count.
  bool IncrementNormalized(int32_t count);
  // The linear position of x, limited to 0..1 (NaN reads as 0; 0 for a zero-width range).
  double LinearPosition(double x) const;

  ZValueStorage storage_;
  double min_;
  double max_;
  double step_ = 1.0;
  double maxStep_ = 10.0;
  double default_;
  int32_t stepCount_ = 0;
  double origin_ = 0.0;
  ZTinyString format_;
};

// 0..1 limit with NaN read as 0.
double ZLimitUnit(double x);
