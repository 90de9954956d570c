// ZByteValue.h
//
// A signed 8-bit value for on/off switches: the compare switches A and B of a product
// definition and the editor's own switches. Any text but an empty one or one starting
// with "0" reads as 1, so "yes" and "-1" switch on.
//
//   ZByteValue a;                 // 0..1, step 1, maximum step 10, default 0
//   a.SetText(ZString("yes"));    // 1
//   a.SetNormalized(0.4);         // 0
//
// Not synchronised (see ZValueBase); texts allocate.
#pragma once

#include "library/core/string/ZTinyString.h"
#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

#include <cstdint>

using ZByteValueStorage = ZValueStorageT<int8_t>;

class ZByteValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  // Range 0..1, step 1, maximum step 10, default 0; an own number 0 with the changed flag
  // set unless a record is given.
  explicit ZByteValue(const ZByteValueStorage& storage = ZByteValueStorage(0, true));

  ZString GetText() const override;
  // 0 for an empty text or one starting with "0", else 1; limited to the range.
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  // Value and default both zero or both non-zero.
  bool IsDefault() const override;
  // Both value and default non-zero.
  bool IsOnByDefault() const;
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  ZString ToText() const override;
  bool FromText(const ZString& text) override;
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  // Wheel steps: sign(delta) * max(|delta| / 4, 1) steps.
  bool IncrementSteps(int32_t delta) override;
  double ValueToNormalized(double x) const override;
  double GetNormalized() const override;
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override;
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override;
  int32_t GetItemCount() const override;

  // Limits the number, then step = (max - min) * 0.00025 truncated, 1 below 2; maximum
  // step ten times that.
  void RangeChanged();
  // min + floor((max - min) * n + 0.5), kept to 8 bits.
  int8_t FromNormalized(double n) const;
  void FromNormalizedBlock(double* values, int32_t count) const;
  void FromNormalizedBlockFloat(float* values, int32_t count) const;

  int8_t Get() const { return storage_.Get(); }
  // Marks changed and limits; true when the number changed.
  bool Set(int32_t x) { return WriteNumber(x); }
  ZByteValueStorage& GetStorage() { return storage_; }
  const ZByteValueStorage& GetStorage() const { return storage_; }
  int8_t GetMin() const { return min_; }
  int8_t GetMax() const { return max_; }
  void SetRange(int8_t min, int8_t max);
  int8_t GetDefault() const { return default_; }
  void SetDefault(int8_t x);
  int8_t GetStep() const { return step_; }
  int8_t GetMaxStep() const { return maxStep_; }
  const ZTinyString& GetFormat() const { return format_; }
  void SetFormat(const ZString& format) { format_ = format; }

  // The switch rule of SetText.
  static int8_t SwitchOf(const ZString& text);

private:
  ZString FormatNumber(int32_t x) const;
  bool ParseNumber(const ZString& text, int32_t& x) const;
  bool WriteNumber(int64_t x);

  ZByteValueStorage storage_;
  int8_t min_ = 0;
  int8_t max_ = 1;
  int8_t step_ = 1;
  int8_t maxStep_ = 10;
  int8_t default_ = 0;
  double defaultNormalized_ = 0.0;
  ZTinyString format_;
};
