/*
 * Moves the channel switches, gains and ambisonic choice between memory and an XML element, with
 * one routine for both directions: the context's mode decides whether Store writes or reads.
 * Defaults are left out on saving, so loading has to put the default back where nothing is found.
 * Loading never changes the array sizes, so Resize must run before it with the wanted channel
 * count. The preset methods run the same Store on the preset's element.
 */
#include "plugin/core/ZSurroundSettings.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <algorithm>
#include <cmath>

void StoreDoubleArray(const ZXMLStoreContext& context, double* values, int32_t count, const char* prefix,
                      int32_t offset, double fallback) {
  ZXMLNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    ZString name(prefix);
    name.Append(ZString::Int(i + offset));
    const ZHashedString key(name);
    if (context.IsSaving()) {
      // The negated >= also skips NaN, for which the comparison is false; a plain < would let it
      // be written.
      if (!(std::fabs(values[i] - fallback) >= 1e-10)) continue;
      ZVariant v;
      v.SetDouble(values[i]);
      node.SetAttribute(key, v);
    } else if (node.HasSubItem(name)) {
      // HasSubItem leaves its find in the node's cache, so no other lookup may come between the
      // two calls.
      values[i] = node.GetCachedSubItem()->GetRequiredAttribute(ZHashedString("value")).ToString().ToDouble();
    } else if (node.HasAttribute(key)) {
      values[i] = node.GetCachedAttribute().ToString().ToDouble();
    } else {
      values[i] = fallback;
    }
  }
}

void ZSurroundSettings::Resize(int32_t channels) {
  if (channels < 0) channels = 0;
  enables.SetCount(channels);
  gains.SetCount(channels);
  for (uint8_t& on : enables) on = 1;
  for (double& gain : gains) gain = 1.0;
}

int32_t ZSurroundSettings::GetAmbisonicChannelCount() const {
  // Order 9 becomes 7 and takes the custom count, while -1 becomes 0 and gives 2 * 2 = 4 channels.
  const int32_t order = std::clamp(ambisonicOrder, 0, kCustomOrder);
  if (order == kCustomOrder) return std::max(customChannels, 1);
  return (order + 2) * (order + 2);
}

void ZSurroundSettings::Store(const ZXMLStoreContext& context) {
  ZXMLNode& node = *context.node;
  const ZHashedString enableKey("SurroundChannelsEnable");
  if (context.IsSaving()) {
    const bool anyOff = std::find(enables.begin(), enables.end(), uint8_t(0)) != enables.end();
    if (anyOff) {
      ZString text;
      for (uint8_t on : enables) text.Append(on ? "1" : "0");
      node.SetAttribute(enableKey, ZVariant::FromString(text));
    }
  } else if (node.HasAttribute(enableKey)) {
    const ZString text = node.GetCachedAttribute().ToString();
    // Switches beyond the end of a short text keep their present value instead of turning on.
    const int32_t n = std::min(enables.Count(), text.Length());
    for (int32_t i = 0; i < n; ++i) enables[i] = text[i] != u'0' ? 1 : 0;
  } else {
    for (uint8_t& on : enables) on = 1;
  }
  context.StoreUnlessDefault(ZHashedString("AmbisonicsOrder"), ambisonicOrder, 0);
  context.StoreUnlessDefault(ZHashedString("AmbisonicsCustomChannels"), customChannels, 10);
  context.StoreChild(ZString("SurroundVolume"), [&](ZXMLStoreContext& sub) {
    StoreDoubleArray(sub, gains.Items(), gains.Count(), "Channel", 0, 1.0);
  });
}

bool ZSurroundSettings::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent,
                                   const ZString& name) {
  // If the base class refuses, Store is not run and the caller gets false.
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
  return true;
}

bool ZSurroundSettings::LoadPreset(ZXMLNode& preset, ZControl*) {
  Store(ZXMLStoreContext{0, &preset});
  return true;
}
