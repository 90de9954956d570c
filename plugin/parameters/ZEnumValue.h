// ZEnumValue.h
//
// The enumeration value: an index into a table of option texts (8-bit), with a default
// index. Its storage and display text are the option text; positions spread the options
// evenly over 0..1 (index / (count - 1)), and a position picks the option whose share of
// 0..1 it falls in (rint(count * n - 0.5)).
//
//   static const char* const kModes[] = {"Default", "Classic", "PingPong"};
//   ZEnumValue mode;
//   mode.SetOptions(kModes, 3);
//   mode.FromText("classic");               // index 1
//
// The option table is borrowed and must outlive the value. Not synchronised (see
// ZValueBase).
#pragma once

#include "library/io/ui/ZValueBase.h"
#include "plugin/parameters/ZValueStorage.h"

class ZEnumValue : public ZValueBase {
public:
  static const ZValueTypeTag kTypeTag;

  // No options, default index 0, own index 0 with the changed flag set.
  explicit ZEnumValue(const ZIntValueStorage& storage = ZIntValueStorage(0, true));

  // The option table and its count (the index is not limited here).
  void SetOptions(const char* const* options, int32_t count);
  int32_t GetOptionCount() const { return count_; }
  // The option text of index i; empty outside the table.
  ZString GetOption(int32_t i) const;
  // The index of the option equal to `text` without regard to case and accents, or -1.
  int32_t FindOption(const ZString& text) const;

  // The index of a position, limited to 0..count - 1 (rint rounds half to even), and
  // the position of an index (0 for fewer than two options).
  int32_t IndexFromNormalized(double n) const;
  double NormalizedFromIndex(int32_t index) const;

  ZString GetText() const override { return ToText(); }
  void SetText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return Get() == defaultIndex_; }
  // "id" only.
  void LoadAttributes(ZXMLNode& node) override;
  const ZValueTypeTag* GetTypeTag() const override { return &kTypeTag; }
  ZString ToText() const override { return GetOption(Get()); }
  // Selects the matching option; false, index unchanged, when none matches.
  bool FromText(const ZString& text) override;
  // No options: 0; below 0: 0; at or above the count: count - 1. The changed flag is
  // set when the index moves.
  void Clamp() override;
  bool Increment(int32_t count, int32_t shift) override;
  bool IncrementSteps(int32_t count) override;
  double ValueToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override { return NormalizedFromIndex(Get()); }
  bool SetNormalized(double n) override;
  ZString NormalizedToText(double n) const override { return GetOption(IndexFromNormalized(n)); }
  double TextToNormalized(const ZString& text) const override;
  double GetOriginNormalized() const override { return 0.0; }
  int32_t GetItemCount() const override { return count_; }
  ZContentRef GetItemContent(int32_t i) const override;
  bool SetItem(int32_t i) override;

  int32_t Get() const { return storage_.Get(); }
  ZIntValueStorage& GetStorage() { return storage_; }
  const ZIntValueStorage& GetStorage() const { return storage_; }
  int32_t GetDefault() const { return defaultIndex_; }
  void SetDefault(int32_t index) { defaultIndex_ = index; }
  // Writes the index (changed flag set) and limits it; true when the index changed.
  bool Set(int32_t index);

protected:
  // For kinds that keep their options themselves (and override every text operation):
  // `count` options without a text table.
  void SetOptionCount(int32_t count) {
    options_ = nullptr;
    count_ = count > 0 ? count : 0;
  }

private:
  const char* const* options_ = nullptr;
  int32_t count_ = 0;
  int32_t defaultIndex_ = 0;
  ZIntValueStorage storage_;
};
