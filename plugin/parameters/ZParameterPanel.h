// ZParameterPanel.h
//
// A panel: a group item of the parameter list that heads the parameters after it and
// may carry an on/off state (panel option 0x10, set up with a switch). Its state behaves
// as a switch's, without the immediate notification. In a plug-in's parameter table a
// top-level panel starts a group of its own, a nested one a group inside the current
// top-level group, and a panel with both marks ends the grouping; the parameters that
// follow are named after their group ("Delay - Feedback - Gain").
//
// A panel may also keep its collapsed state with the settings (panel option 0x04) and
// own the preset manager of its group, whose current preset it stores in the child
// "#" + id + "PresetManager".
//
//   ZParameterPanel delay, feedback;
//   delay.Init(this, "Delay", "", "", false);
//   delay.SetTopLevel(true);
//   feedback.Init(this, "Feedback", "", "", false);
#pragma once

#include "plugin/parameters/ZOnOffParameter.h"

class ZGroupPresetStore;

class ZParameterPanel : public ZOnOffParameter {
public:
  // Panel option bits: the collapsed state is stored; no group of its own; an on/off
  // state; collapsed by default.
  enum : uint8_t { kStoresCollapsed = 0x04, kNoGroup = 0x08, kHasState = 0x10, kCollapsed = 0x20 };
  // Bits of the third panel byte.
  enum : uint8_t { kTopLevel = 0x08 };

  ZParameterPanel() = default;

  // Set-up of a panel without a state: panel bytes 0x50, options (top two bits kept)
  // and 0, display style 2; registers the item (ZParameter::Register), sets the
  // immediate flag and the collapsed option from `collapsed`, starts default and state
  // off and marks the item as not a table item. Allocates.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, bool collapsed);
  // Set-up of a panel with an on/off state: as Init, but with the state option, default
  // and state `on`, and the panel stays a table item (its switch is a parameter).
  void InitWithSwitch(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, bool collapsed,
                      bool on);
  // A panel with a name and no id (not stored): Init with the id "~", then panel byte
  // bit 4 and the second flags' bit 3 cleared, the no-group option set and option bit 2
  // from bit 0 of `second`.
  void InitWithoutId(ZParameterGroup* owner, const ZString& name, uint8_t collapsed, uint8_t second);

  bool IsTopLevel() const { return (panelExtra_ & kTopLevel) != 0; }
  void SetTopLevel(bool on) { panelExtra_ = uint8_t(on ? panelExtra_ | kTopLevel : panelExtra_ & ~kTopLevel); }
  bool IsNoGroup() const { return (panelOptions_ & kNoGroup) != 0; }
  void SetNoGroup(bool on) { panelOptions_ = uint8_t(on ? panelOptions_ | kNoGroup : panelOptions_ & ~kNoGroup); }

  int32_t GetType() const override { return 7; }
  // Stores the on/off state of a panel that has one (as a switch does); with option
  // kStoresCollapsed the collapsed state as "#" + id + "Collapsed" (written when collapsed
  // or collapsed by default; loading takes the default when it is missing, and never
  // reads it from a preset); with a group preset manager its current preset in the child
  // "#" + id + "PresetManager", which goes again when nothing was stored into it.
  void Store(const ZXMLStoreContext& context, bool full) override;
  // With a group preset manager: new settings for the group from its presets; nothing
  // without one.
  void Randomize() override;

  bool IsCollapsed() const { return collapsed_ != 0; }
  void SetCollapsed(bool on) { collapsed_ = on ? 1 : 0; }
  bool IsCollapsedByDefault() const { return (panelOptions_ & kCollapsed) != 0; }
  bool StoresCollapsed() const { return (panelOptions_ & kStoresCollapsed) != 0; }
  // The preset manager of the panel's group, owned by the panel (a previous one is
  // deleted); null for none.
  void SetGroupPresets(ZGroupPresetStore* presets);
  ZGroupPresetStore* GetGroupPresets() const;

  uint8_t GetPanelFlags() const { return panelFlags_; }
  void SetPanelFlags(uint8_t flags) { panelFlags_ = flags; }
  uint8_t GetPanelOptions() const { return panelOptions_; }
  void SetPanelOptions(uint8_t options) { panelOptions_ = options; }
  uint8_t GetPanelExtra() const { return panelExtra_; }
  void SetPanelExtra(uint8_t extra) { panelExtra_ = extra; }

private:
  // The first step of both set-ups, before registering.
  void ResetPanelBytes();

  // The name of a stored companion of the state: the store name + suffix.
  ZString CompanionName(const ZXMLStoreContext& context, bool full, const char* suffix) const;
  void StoreCollapsed(const ZXMLStoreContext& context, bool full);
  void StoreGroupPresets(ZGroupPresetStore& presets, const ZXMLStoreContext& context, bool full);

  uint8_t panelFlags_ = 0;
  uint8_t panelOptions_ = 0;
  uint8_t panelExtra_ = 0;
  uint8_t collapsed_ = 0;
};
