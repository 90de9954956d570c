// ZIntValue.h
//
// The integer value: the double value's interface over an int32 number, without
// quantisation, with integer steps and a damped step count for key steps.
//
//   ZIntValue voices;                      // 0..1, step 1, maximum step 10
//   voices.SetRange(1, 8);
//   voices.IncrementSteps(-9);             // two steps down
//
// Not synchronised (see ZValueBase). The block mappings never allocate.
#pragma once

#include "plugin/parameters/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

class ZIntValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  // Range 0..1, step 1, maximum step 10, default 0, empty format; an own number 0 with
  // the changed flag set unless a record is given.
  explicit ZIntValue(const ZIntValueStorage& storage = ZIntValueStorage(0, true));

  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void Store(const ZXMLStoreContext& context) override;
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  ZString ToText() const override;
  bool FromText(const ZString& text) override;
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  // Damped: counts of magnitude 1 to 7 move one step, 8 to 11 two, 12 to 15 three...
  bool IncrementSteps(int32_t count) override;
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override;
  int32_t GetItemCount() const override;

  // Limits the number, then step = (max - min) * 0.00025 truncated, 1 below 2; maximum
  // step ten times that.
  virtual void RangeChanged();
  // min + trunc((max - min) * curve(n) + 0.5).
  virtual int32_t FromNormalized(double n) const;
  virtual void FromNormalizedBlock(double* values, int32_t count) const;
  virtual void FromNormalizedBlockFloat(float* values, int32_t count) const;

  int32_t Get() const { return storage_.Get(); }
  bool Set(int32_t x) { return WriteNumber(x); }
  ZIntValueStorage& GetStorage() { return storage_; }
  const ZIntValueStorage& GetStorage() const { return storage_; }
  int32_t GetMin() const { return min_; }
  int32_t GetMax() const { return max_; }
  void SetRange(int32_t min, int32_t max);
  int32_t GetDefault() const { return default_; }
  void SetDefault(int32_t x) { default_ = x; }
  int32_t GetStep() const { return step_; }
  int32_t GetMaxStep() const { return maxStep_; }
  void SetSteps(int32_t step, int32_t maxStep);
  double GetOrigin() const { return origin_; }
  void SetOrigin(double origin) { origin_ = origin; }
  const ZTinyString& GetFormat() const { return format_; }
  void SetFormat(const ZString& format) { format_ = format; }

  // An optional "-" and decimal digits up to the first other character (0 without
  // digits); numbers beyond 32 bits wrap.
  static int32_t ParseInteger(const ZString& text);
  // The damped move of a key-step count, in steps: sign(count) * (|count| / 4 when that
  // is 2 or more, else 1); 0 for 0.
  static int64_t DampedSteps(int32_t count);

protected:
  ZString FormatNumber(int64_t x) const;
  bool ParseNumber(const ZString& text, int32_t& x) const;
  // Sets the changed flag, writes x (limited to 32 bits) when it differs, limits; true
  // when the number changed.
  bool WriteNumber(int64_t x);

  ZIntValueStorage storage_;
  int32_t min_ = 0;
  int32_t max_ = 1;
  int32_t step_ = 1;
  int32_t maxStep_ = 10;
  int32_t default_ = 0;
  double origin_ = 0.0;
  ZTinyString format_;
};
