// ZParameterInt.h
//
// An integer parameter: an embedded integer value changed through SetValueNormalized and
// the value itself; host automation only notifies. It may be randomised (option flag
// 0x10) from the process-wide random generator.
//
//   ZParameterInt voices;
//   voices.Value().SetRange(1, 8);
//   voices.SetValueNormalized(0.5);            // 5 (rint of 4.5 rounds to even)
//
// Changes post to the GUI queue; Store and texts belong to the GUI and storage paths.
#pragma once

#include "library/core/string/ZHashedString.h"
#include "plugin/parameters/ZIntValue.h"
#include "plugin/parameters/ZParameter.h"

class ZVariant;

class ZParameterInt : public ZParameter {
public:
  enum : uint8_t { kRandomizable = 0x10 };

  ZParameterInt() = default;

  // Set-up: registers the parameter (ZParameter::Register), sets the immediate flag and
  // the option byte to 0x20 (top bit kept), so the parameter is not randomised. The
  // owner sets the value's range, default and number itself. Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help);

  int32_t GetType() const override { return 2; }
  ZValueBase* GetValue() override { return &value_; }
  ZIntValue& Value() { return value_; }
  const ZIntValue& Value() const { return value_; }

  // rint(min + (max - min) * n) limited to the range; false when it is the number.
  bool SetValueNormalized(double n) override;
  bool SetNormalizedQuiet(double n) override;
  double GetNormalized() const override { return GetAutomationValue(); }
  double GetAutomationValue() const override;
  double GetDefaultNormalized() const override;
  int32_t GetItemCount() const override { return value_.GetItemCount(); }
  void Clamp() override { value_.Clamp(); }
  // With kRandomizable: min + (next random number mod (max - min + 1)).
  void Randomize() override;
  ZString GetText() const override { return value_.ToText(); }
  ZString NormalizedToText(double n) const override { return value_.NormalizedToText(n); }
  double TextToNormalized(const ZString& text) const override { return value_.TextToNormalized(text); }
  // As the value kinds, with an int32 attribute.
  void Store(const ZXMLStoreContext& context, bool full) override;
  // Keyed storage with a caller's default: saving writes the value as a 32-bit integer
  // unless it equals `fallback` (a stale attribute goes); loading writes the stored
  // value, or `fallback` when the key is missing, without a range check or notification.
  void StoreValue(const ZXMLStoreContext& context, const ZHashedString& key, int32_t fallback);
  // StoreValue's load from an attribute the caller found (null when the key is missing).
  void LoadValue(const ZVariant* stored, int32_t fallback);

  uint8_t GetIntOptions() const { return intOptions_; }
  void SetIntOptions(uint8_t options) { intOptions_ = options; }

private:
  double Position(int32_t x) const;

  ZIntValue value_;
  uint8_t intOptions_ = 0;
};
