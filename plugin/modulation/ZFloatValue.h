// ZFloatValue.h
//
// The single-precision twin of ZValue: the same operations over a 32-bit float number
// and float range fields, for settings that live as floats (the signal generator's
// harmonic levels and phases, float value controls, "float" elements of GUI
// descriptions). Storage texts have 8 decimals, display texts 4 (or the format), and the
// steps always follow the range: step (max - min) * 0.00025, maximum step ten times it.
//
//   ZFloatValue level;                       // 0..1, step 0.00025, maximum step 0.0025
//   level.SetNormalized(0.3);                // 0.3f
//   level.GetText();                         // "0.30000001"
//
// Not synchronised (see ZValueBase). The block mappings never allocate; texts do.
#pragma once

#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

using ZFloatValueStorage = ZValueStorageT<float>;

class ZFloatValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  // An own number 0 (changed flag set) unless a record is given; range 0..1, default 0,
  // no steps, origin 0, no format.
  explicit ZFloatValue(const ZFloatValueStorage& storage = ZFloatValueStorage(0.0f, true), float min = 0.0f,
                       float max = 1.0f);

  // 8 decimals.
  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  // Within 1e-10, compared in float.
  bool IsDefault() const override;
  void Store(const ZXMLStoreContext& context) override;
  // "id", "min", "max", "default" (default and number), "value" (number; the default too
  // when "default" is absent), "inc", "maxinc", "format"; then UpdateSteps, so the steps
  // follow the range whatever the element says.
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  // 4 decimals, or the format filled with the number.
  ZString ToText() const override;
  // Through the format when there is one (false, number kept, unless the text yields
  // exactly one number); true when the number changed.
  bool FromText(const ZString& text) override;
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  bool IncrementSteps(int32_t count) override;
  // The position of x, computed in double from the float range, limited to 0..1.
  double ValueToNormalized(double x) const override;
  // 0 for an empty range.
  double GetNormalized() const override;
  // Stepped to the number of steps when there are 2 or more.
  double GetNormalizedQuantized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  // 0 when a formatted text does not match.
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return CurveToNormalized(origin_); }

  // Limits the number, then step = float((max - min) * 0.00025) (1 when not positive),
  // maximum step ten times that.
  void UpdateSteps();
  // float((max - min) * curve(n)) + min.
  float FromNormalized(double n) const;
  // In place: positions to numbers. Real-time safe: no allocation.
  void FromNormalizedBlock(double* values, int32_t count) const;
  void FromNormalizedBlockFloat(float* values, int32_t count) const;

  float Get() const { return storage_.Get(); }
  // Writes x (changed flag set) when it differs, then limits; true when it changed.
  bool Set(float x) { return WriteNumber(x); }
  ZFloatValueStorage& GetStorage() { return storage_; }
  float GetMin() const { return min_; }
  float GetMax() const { return max_; }
  // Sets the range, then UpdateSteps.
  void SetRange(float min, float max);
  float GetDefault() const { return default_; }
  void SetDefault(float x) { default_ = x; }
  float GetStep() const { return step_; }
  float GetMaxStep() const { return maxStep_; }
  int32_t GetStepCount() const { return stepCount_; }
  void SetStepCount(int32_t count) { stepCount_ = count; }
  double GetOrigin() const { return origin_; }
  void SetOrigin(double origin) { origin_ = origin; }
  const ZTinyString& GetFormat() const { return format_; }
  void SetFormat(const ZString& format) { format_ = format; }

private:
  bool ParseNumber(const ZString& text, double& x) const;
  ZString FormatNumber(double x) const;
  bool WriteNumber(float x);

  ZFloatValueStorage storage_;
  float min_;
  float max_;
  float step_ = 0.00025f;
  float maxStep_ = 0.0025f;
  float default_ = 0.0f;
  int32_t stepCount_ = 0;
  double origin_ = 0.0;
  ZTinyString format_;
};
