#include "plugin/core/ZPluginDefinition.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"

ZPluginDefinition::ZPluginDefinition() {
  for (ZByteValue* value : {&switchA, &switchB}) {
    value->SetRange(0, 1);
    value->SetDefault(0);
  }
  oversampling.SetRange(0, 3);
  AddPresetId(ZString());
}

ZPluginDefinition::~ZPluginDefinition() {
  // The editor's displays go first; the rest in reverse member order.
  ClearDisplays();
}

void ZPluginDefinition::ClearDisplays() {
  displaysActive.store(false, std::memory_order_release);
  spectrumDisplays.DeleteAll();
  for (int32_t slot = 15; slot >= 0; --slot) {
    ZSpectrumAnalyzer* analyzer = analyzers[slot];
    analyzers[slot] = nullptr;
    delete analyzer;
  }
}

void ZPluginDefinition::CaptureValues(double* values, int32_t count) {
  for (int32_t c = 0; c < count; ++c) {
    if (ZPresetControl* control = GetUserControl(c)) values[c] = control->GetValueNumber();
  }
}

void ZPluginDefinition::RecallValues(const double* values, int32_t count, bool notify) {
  for (int32_t c = 0; c < count; ++c) {
    ZPresetControl* control = GetUserControl(c);
    if (control != nullptr && control->InCompare()) control->RecallValue(values[c], notify);
  }
}

ZAudioPlugin* ZPluginDefinition::FindModule(const ZString& id) {
  throw ZException(Format("Module with id {0} has not been found.").Arg(id));
}

int32_t ZPluginDefinition::GetRootInt(const ZHashedString& key, int32_t fallback) {
  ZXMLNode* root = GetRoot();
  if (root == nullptr || !root->HasAttribute(key)) return fallback;
  return root->GetCachedAttribute().GetInt32();
}

void ZPluginDefinition::ConfigureFromRoot() {
  SizeSlotValues(GetRootInt("publicmulti", 0));
  oversampling.SetRange(0, ZPowerOfTwoValue::ExponentOf(GetRootInt("maxoversampling", 8)));
}

void ZPluginDefinition::AddPresetId(const ZString& id) {
  presetIds.Add(id);
  for (int slot = 0; slot < 2; ++slot) {
    folders[slot].Add(ZString());
    names[slot].Add(ZString("INIT"));
  }
}

int32_t ZPluginDefinition::GetPresetIdIndex(const ZString& id) const {
  for (int32_t i = 0; i < presetIds.Count(); ++i) {
    if (CompareTextNoCase(presetIds[i], id) == 0) return i;
  }
  throw ZException(ZString("Unknown preset ID."));
}

void ZPluginDefinition::SizeSlotValues(int32_t count) {
  if (count < 0) count = 0;
  for (auto& values : slotValues) values.assign(size_t(count), 0.0);
}

namespace {

// What Set does, without its calls when the switch already holds the number (every state
// save and load asks for the switches as they are): the changed flag is set all the same.
void SetSwitch(ZByteValue& value, int8_t on) {
  if (value.Get() == on && on >= value.GetMin() && on <= value.GetMax()) {
    value.GetStorage().SetChanged();
    return;
  }
  value.Set(on);
}

} // namespace

// Functions marked hot in this file are on the path of every compact state save and load:
// the linker keeps them together with it (see CustomPluginStore.cpp).
[[gnu::hot]] void ZPluginDefinition::UpdateSlotSwitches() {
  SetSwitch(switchA, activeSlot == 0 ? 1 : 0);
  SetSwitch(switchB, activeSlot == 1 ? 1 : 0);
}
