// ZPluginDefinition.h
//
// What the preset system needs of a definition-driven product: the preset ids and their
// current presets in the two compare slots, the slot value snapshots, the control groups
// and module lists of the ids, the store list, and the user controls as presets see them.
// The product's definition reader fills it; the plug-in (ZAudioPluginPresets.cpp) owns the
// meaning of the preset members.
//
//   MyDefinition definition;                 // adds the main id "" with "INIT" in A and B
//   plugin.SetPluginDefinition(&definition);
//   plugin.ReadPresetIds();                  // the "presetid" elements
//   plugin.SavePluginPreset(ZString("Pads"), ZString("Lead"), ZString());
//
// GUI thread (or the thread restoring state). Allocates; GetPresetIdIndex throws.
#pragma once

#include "library/core/string/ZStringArray.h"

#include <cstdint>
#include <vector>

class ZAudioPlugin;
class ZXMLNode;

// A user control (multiparameter) as presets and compare slots see it.
class ZPresetControl {
public:
  virtual ~ZPresetControl() = default;
  virtual bool InPresets() const { return true; }  // written to and read from preset files
  virtual bool InCompare() const { return true; }  // recalled from compare slots
  virtual bool IsLocked() const { return false; }
  // Normalised position, rounded to the nearest step for controls with 3 or more steps.
  virtual double GetPresetPosition() const = 0;
  virtual void SetPresetPosition(double position) = 0;
  virtual void SetToDefault() = 0;
  virtual double GetValueNumber() const = 0;
  // Sets the value from a compare slot (limited to the control's range) and announces it.
  virtual void RecallValue(double value, bool notify) = 0;
  // New uniform position, or with subtle the current one moved by at most 0.1, in 0..1.
  virtual void Randomize(bool subtle) = 0;
};

class ZPluginDefinition {
public:
  struct StoreEntry {
    ZString name;
    ZAudioPlugin* object = nullptr;
    bool inPresets = true;
  };

  ZPluginDefinition();
  virtual ~ZPluginDefinition() = default;

  // The definition's root element (never null once the definition is read).
  virtual ZXMLNode* GetRoot() = 0;
  virtual int32_t GetUserControlCount() = 0;
  virtual ZPresetControl* GetUserControl(int32_t index) = 0;
  // The hosted module with this id; throws "Module with id {0} has not been found.".
  virtual ZAudioPlugin* FindModule(const ZString& id) = 0;

  // Appends an id with an empty folder and "INIT" in both slots.
  void AddPresetId(const ZString& id);
  // Case and accents ignored; throws "Unknown preset ID.".
  int32_t GetPresetIdIndex(const ZString& id) const;
  // Both slot arrays sized to `count` and zeroed.
  void SizeSlotValues(int32_t count);

  ZStringArray presetIds;
  ZStringArray folders[2];
  ZStringArray names[2];
  uint8_t activeSlot = 0;
  std::vector<double> slotValues[2];
  bool otherSlotFilled = false;
  // The state behind the editor's A and B indicators, with their changed flags.
  int32_t switchA = 1;
  int32_t switchB = 0;
  bool switchAChanged = false;
  bool switchBChanged = false;
  bool resetOnPreset = false;
  // Per preset id from index 1 (entry i - 1): the 0-based user controls and the modules.
  std::vector<std::vector<int32_t>> controlGroups;
  std::vector<std::vector<StoreEntry>> moduleLists;
  std::vector<StoreEntry> storeList;
};
