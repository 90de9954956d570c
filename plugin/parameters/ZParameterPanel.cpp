/*
 * Sets up panels and stores up to three separate things for them: the on/off state, the collapsed
 * state and the current preset of the group. Each set-up first resets the panel bytes, then
 * registers the item and sets the options that Store later consults. The companion entries take
 * their names from the panel's own store name plus a suffix, so they follow the same key form as
 * the state.
 */
#include "plugin/parameters/ZParameterPanel.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/presets/ZGroupPresetStore.h"

// Clears the lower six option bits and the extra byte, so marks such as top level or a stored
// collapsed state must be set after the set-up call, or they are lost.
void ZParameterPanel::ResetPanelBytes() {
  panelFlags_ = 0x50;
  panelOptions_ &= 0xC0;
  panelExtra_ = 0;
  flags_ &= ~kPanelCleared;
  SetDisplayStyle(2);
}

void ZParameterPanel::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help,
                           bool collapsed) {
  ResetPanelBytes();
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  panelOptions_ = uint8_t(collapsed ? panelOptions_ | kCollapsed : panelOptions_ & ~kCollapsed);
  collapsed_ = collapsed ? 1 : 0;
  StartState(false);
  flags_ |= kNotTableItem;
}

void ZParameterPanel::InitWithSwitch(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help,
                                     bool collapsed, bool on) {
  ResetPanelBytes();
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  panelOptions_ = uint8_t((panelOptions_ & 0xCF) | kHasState | (collapsed ? kCollapsed : 0));
  collapsed_ = collapsed ? 1 : 0;
  StartState(on);
}

void ZParameterPanel::InitWithoutId(ZParameterGroup* owner, const ZString& name, uint8_t collapsed, uint8_t second) {
  Init(owner, name, ZString("~"), ZString(), collapsed != 0);
  panelFlags_ &= uint8_t(~0x10);
  SetSecondFlags(uint8_t(GetSecondFlags() & ~0x08));
  // Clears bits 0x04 and 0x08 before setting them anew. With `collapsed` and `second` both 1 the
  // low six bits go from 0x20 to 0x2C, so bit 0 of `second` turns on kStoresCollapsed.
  panelOptions_ = uint8_t((panelOptions_ & 0xF3) | kNoGroup | ((second & 1) << 2));
}

void ZParameterPanel::SetGroupPresets(ZGroupPresetStore* presets) { SetOwnedObject(presets); }

ZGroupPresetStore* ZParameterPanel::GetGroupPresets() const {
  // Null when nothing is owned and also when the owned object is of another type, so callers need
  // just one test.
  return dynamic_cast<ZGroupPresetStore*>(GetOwnedObject());
}

void ZParameterPanel::Randomize() {
  if (ZGroupPresetStore* presets = GetGroupPresets()) presets->RandomizeSettings();
}

void ZParameterPanel::Store(const ZXMLStoreContext& context, bool full) {
  ZGroupPresetStore* presets = GetGroupPresets();
  if (!(panelOptions_ & (kHasState | kStoresCollapsed)) && !presets) return;
  if (!TakesPartInStore(context)) return;
  if (panelOptions_ & kHasState) StoreState(context, full);
  if (panelOptions_ & kStoresCollapsed) StoreCollapsed(context, full);
  if (presets) StoreGroupPresets(*presets, context, full);
}

ZString ZParameterPanel::CompanionName(const ZXMLStoreContext& context, bool full, const char* suffix) const {
  // Saving uses the short form whatever the option flag says; loading follows the flag, so an old
  // tree is searched under "parameter" names.
  ZString name = GetStoreName(context.IsSaving() || (context.flags & ZXMLStoreContext::kOption) != 0, full);
  name.Append(ZString(suffix));
  return name;
}

void ZParameterPanel::StoreCollapsed(const ZXMLStoreContext& context, bool full) {
  const ZHashedString key(CompanionName(context, full, "Collapsed"));
  // A missing key means the default. An expanded panel writes 0 if it is collapsed by default and
  // nothing otherwise; a collapsed one writes 1 in both cases.
  if (context.IsSaving()) {
    // Collapsed by default, an expanded panel has to say so.
    if (!collapsed_ && !IsCollapsedByDefault()) return;
    ZVariant flag;
    flag.SetInt8(int8_t(collapsed_ ? 1 : 0));
    context.node->SetAttribute(key, flag);
    return;
  }
  // How a panel is shown is the user's, not the preset's.
  if (context.InPresetTree()) return;
  const bool present = context.node->HasAttribute(key);
  collapsed_ = (present ? context.node->GetCachedAttribute().GetInt32() != 0 : IsCollapsedByDefault()) ? 1 : 0;
}

void ZParameterPanel::StoreGroupPresets(ZGroupPresetStore& presets, const ZXMLStoreContext& context, bool full) {
  context.StoreChild(CompanionName(context, full, "PresetManager"),
                     [&presets](ZXMLStoreContext& child) { presets.StoreCurrentPreset(child); });
}
