// ZPresetManagerPluginGroupBase.h
//
// The preset object of a parameter panel's own presets: saving a preset stores the
// settings of the panel's run of parameters (the panel and those after it up to the next
// top-level panel) into the preset's element, loading reads them back. The panel's owner
// group does the storing (ZParameterGroup::StorePanel).
//
//   ZPresetManagerPluginGroup presets(&speedPanel, ZString("ZRotarySpeed"), nullptr);
//   presets.SaveNewPreset(editor, ZString());      // asks for the name, stores the run
//
// GUI thread: the preset manager's controls call it; saving may show the name prompt.
#pragma once

#include "library/presets/ZGroupPresetStore.h"

class ZParameterGroup;
class ZParameterPanel;

class ZPresetManagerPluginGroupBase : public ZGroupPresetStore {
public:
  ZPresetManagerPluginGroupBase(ZParameterPanel* panel, void* target) : panel_(panel), target_(target) {}

  // False without an owner group or when the name prompt is cancelled (nothing stored);
  // else the names go into the element and the run is stored. Exceptions pass to the
  // caller (the preset manager reports them).
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // False without an owner group. A load that throws is reported ("SYSTEM EXCEPTION!"
  // with this operation's name), answers false and puts the run back as it was; the
  // group's after-load steps run in every case with an owner group.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

  ZParameterPanel* GetPanel() const { return panel_; }
  void* GetTarget() const { return target_; }

protected:
  // After a load, success or not: the group marks its parameters as changed, then
  // rebuilds what derives from them (its PresetLoaded).
  static void AfterLoad(ZParameterGroup& group);

private:
  ZParameterPanel* panel_;
  void* target_;
};
