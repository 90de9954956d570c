// ZIntegerValue.h
//
// The integer values of the value family over a number of width W (16, 32 or 64 bits):
// the double value's interface without quantisation, with integer steps and a damped
// step count for key and wheel steps. ZInt16Value, ZIntValue and ZInt64Value are its
// three members; they share one type tag.
//
//   ZInt64Value samples;                   // 0..1, step 1, maximum step 10
//   samples.SetRange(0, 48000LL * 3600);
//   samples.IncrementSteps(-9);            // two steps down
//
// Not synchronised (see ZValueBase). The block mappings never allocate.
#pragma once

#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

#include <cstdint>

// The tag of every integer value.
extern const ZValueTypeTag kIntegerValueTypeTag;

template <class W>
class ZIntegerValue : public ZValueBase {
public:
  using Storage = ZValueStorageT<W>;

  // Range 0..1, step 1, maximum step 10, default 0, empty format; an own number 0 with
  // the changed flag set unless a record is given.
  explicit ZIntegerValue(const Storage& storage = Storage(0, true)) : storage_(storage) {}

  ZString GetText() const override;
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return Get() == default_; }
  void Store(const ZXMLStoreContext& context) override;
  // "id", "min", "max", "default", "value", "inc", "maxinc", "format", then the range's
  // steps (steps the element names are kept).
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kIntegerValueTypeTag; }
  ZString ToText() const override { return FormatNumber(Get()); }
  bool FromText(const ZString& text) override;
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  // Damped: counts of magnitude 1 to 7 move one step, 8 to 11 two, 12 to 15 three...
  bool IncrementSteps(int32_t count) override;
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override;
  bool SetNormalized(double n) override { return WriteNumber(FromNormalized(n)); }
  ZString NormalizedToText(double n) const override { return FormatNumber(FromNormalized(n)); }
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return CurveToNormalized(origin_); }
  int32_t GetItemCount() const override;

  // Limits the number, then step = (max - min) * 0.00025 truncated, 1 below 2; maximum
  // step ten times that.
  virtual void RangeChanged();
  // min + trunc((max - min) * curve(n) + 0.5).
  virtual W FromNormalized(double n) const;
  virtual void FromNormalizedBlock(double* values, int32_t count) const;
  virtual void FromNormalizedBlockFloat(float* values, int32_t count) const;

  W Get() const { return storage_.Get(); }
  bool Set(W x) { return WriteNumber(x); }
  Storage& GetStorage() { return storage_; }
  const Storage& GetStorage() const { return storage_; }
  W GetMin() const { return min_; }
  W GetMax() const { return max_; }
  void SetRange(W min, W max) {
    min_ = min;
    max_ = max;
    RangeChanged();
  }
  W GetDefault() const { return default_; }
  void SetDefault(W x) { default_ = x; }
  W GetStep() const { return step_; }
  W GetMaxStep() const { return maxStep_; }
  void SetSteps(W step, W maxStep) {
    step_ = step;
    maxStep_ = maxStep;
  }
  double GetOrigin() const { return origin_; }
  void SetOrigin(double origin) { origin_ = origin; }
  const ZTinyString& GetFormat() const { return format_; }
  void SetFormat(const ZString& format) { format_ = format; }

  // An optional "-" and decimal digits up to the first other character (0 without
  // digits); numbers beyond 16 bits saturate, beyond 32 and 64 bits wrap.
  static W ParseInteger(const ZString& text);
  // The damped move of a key-step count, in steps: sign(count) * (|count| / 4 when that
  // is 2 or more, else 1); 0 for 0.
  static int64_t DampedSteps(int32_t count);

protected:
  ZString FormatNumber(int64_t x) const;
  bool ParseNumber(const ZString& text, W& x) const;
  // Sets the changed flag, writes x (limited to W) when it differs, limits; true when
  // the number changed.
  bool WriteNumber(int64_t x);

  Storage storage_;
  W min_ = 0;
  W max_ = 1;
  W step_ = 1;
  W maxStep_ = 10;
  W default_ = 0;
  double origin_ = 0.0;
  ZTinyString format_;
};

extern template class ZIntegerValue<int16_t>;
extern template class ZIntegerValue<int32_t>;
extern template class ZIntegerValue<int64_t>;
