/*
 * Presents the plug-in's bypass switch as a two-state GUI value, keeping a reference to the
 * plug-in and no state of its own. The setters all end in Set, which compares first and returns
 * false without calling the plug-in when nothing would change. Normalized input is cut at 0.5, and
 * steps go by sign: positive counts switch on, negative ones off.
 */
#include "plugin/editor/ZBypassValue.h"

#include "plugin/core/ZAudioPlugin.h"

const ZValueTypeTag ZBypassValue::kTypeTag{"bypass"};

ZBypassValue::ZBypassValue(ZAudioPlugin& plugin) : plugin_(plugin) { SetId(ZString("value")); }

bool ZBypassValue::Set(bool on) {
  if (plugin_.Bypass().IsOn() == on) return false;
  plugin_.SetBypass(on);
  return true;
}

ZString ZBypassValue::GetText() const { return ZString::Int(plugin_.Bypass().IsOn() ? 1 : 0); }

// Reads the form GetText writes: an empty text or a leading '0' is off, so "01" is off too.
void ZBypassValue::SetText(const ZString& text) { Set(!text.IsEmpty() && text[0] != u'0'); }

bool ZBypassValue::ResetToDefault() { return Set(plugin_.Bypass().GetDefault()); }

bool ZBypassValue::IsDefault() const { return plugin_.Bypass().IsOn() == plugin_.Bypass().GetDefault(); }

ZString ZBypassValue::ToText() const { return plugin_.Bypass().GetText(); }

bool ZBypassValue::FromText(const ZString& text) { return Set(plugin_.Bypass().TextToNormalized(text) >= 0.5); }

bool ZBypassValue::Increment(int32_t count, int32_t /*shift*/) { return count != 0 && Set(count > 0); }

bool ZBypassValue::IncrementSteps(int32_t count) { return count != 0 && Set(count > 0); }

double ZBypassValue::GetNormalized() const { return plugin_.Bypass().IsOn() ? 1.0 : 0.0; }

bool ZBypassValue::SetNormalized(double n) { return Set(n >= 0.5); }

ZString ZBypassValue::NormalizedToText(double n) const { return plugin_.Bypass().NormalizedToText(n >= 0.5 ? 1.0 : 0.0); }

double ZBypassValue::TextToNormalized(const ZString& text) const {
  return plugin_.Bypass().TextToNormalized(text) >= 0.5 ? 1.0 : 0.0;
}
