// ZParameterSelector.h
//
// A parameter choosing one of a list of options (an embedded enumeration value). Host
// positions pick the option whose share of 0..1 they fall in; option i sits at
// i / (count - 1). In text mode (option bit 0, the default of the set-up) the option
// text is stored rather than the index, so stored states survive reordered lists.
//
//   static const char* const kModes[] = {"Default", "Classic", "PingPong", "Dual"};
//   ZParameterSelector mode;
//   mode.Value().SetOptions(kModes, 4);
//   mode.SetValueNormalized(0.3);              // index 1, "Classic"
//
// Changes post to the GUI queue; Store and texts belong to the GUI and storage paths.
#pragma once

#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZParameter.h"

class ZParameterSelector : public ZParameter {
public:
  enum : uint8_t { kStoreText = 0x1 };

  ZParameterSelector() = default;

  // Set-up, after the owner gave the value its options: registers the parameter
  // (ZParameter::Register), sets the immediate flag, selects `index` (limited to the
  // options) and makes it the default index (as given), and sets the option bits to
  // store the option text. Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, int32_t index);

  int32_t GetType() const override { return 3; }
  ZValueBase* GetValue() override { return &value_; }
  ZEnumValue& Value() { return value_; }
  const ZEnumValue& Value() const { return value_; }

  bool SetValueNormalized(double n) override;
  bool SetNormalizedQuiet(double n) override;
  double GetNormalized() const override { return GetAutomationValue(); }
  double GetAutomationValue() const override { return value_.NormalizedFromIndex(value_.Get()); }
  double GetDefaultNormalized() const override { return value_.NormalizedFromIndex(value_.GetDefault()); }
  int32_t GetItemCount() const override { return value_.GetOptionCount(); }
  void Clamp() override { value_.Clamp(); }
  ZString GetText() const override { return value_.ToText(); }
  ZString NormalizedToText(double n) const override { return value_.NormalizedToText(n); }
  double TextToNormalized(const ZString& text) const override { return value_.TextToNormalized(text); }
  // Saving writes the option text (text mode) or the index; loading reads either form,
  // older states' "Enum" attributes included. A stored text that matches no option
  // loads as index 0.
  void Store(const ZXMLStoreContext& context, bool full) override;

  int32_t FindOption(const ZString& text) const { return value_.FindOption(text); }
  // Keyed storage with the selector's own default: saving writes the option text (store-
  // as-text flag) or the index unless it is the default option (a stale attribute goes);
  // loading reads the text (an unknown one gives option 0) or the index held within the
  // options, the default index when the key is missing.
  void StoreAs(const ZXMLStoreContext& context, const ZString& key);
  void StoreAs(const ZXMLStoreContext& context, const ZHashedString& key);
  // What StoreAs loads for a missing key.
  void LoadDefault() { value_.Set(LimitIndex(value_.GetDefault())); }
  uint8_t GetSelectorOptions() const { return selectorOptions_; }
  void SetSelectorOptions(uint8_t options) { selectorOptions_ = options; }

private:
  int32_t LimitIndex(int32_t index) const;

  ZEnumValue value_;
  uint8_t selectorOptions_ = 0;
};
