// ZPluginDefinition.h
//
// A definition-driven product as loaded from its embedded definition: the `plugin` tree
// (this node itself: root attributes and `control` children) followed by the state that
// belongs to the definition: the current compare slot with the slot value snapshots, the
// A and B switch values the editor shows, the oversampling exponent, the stored-module
// list, the preset sections with their control groups and module lists, and the current
// preset folders and names of both slots. The plug-in (ZAudioPluginPresets.cpp) owns the
// meaning of the preset members; the product fills the user controls and finds modules.
//
//   ZPluginDefinition definition;           // main section "" with "INIT" in A and B
//   ZMemoryStream in;
//   in.Attach(data, size);
//   definition.Load(in);                    // the `plugin` tree becomes this node's own
//   definition.ConfigureFromRoot();         // slot arrays and oversampling range
//   plugin.SetPluginDefinition(&definition);
//
// GUI thread (or the thread restoring state); the editor takes `lock` around its access.
// Allocates; GetPresetIdIndex throws.
#pragma once

#include "library/core/containers/ZOwnedSlots16.h"
#include "library/core/string/ZStringArray.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/analysis/ZSpectrumDisplay.h"
#include "plugin/parameters/ZByteValue.h"
#include "plugin/parameters/ZPowerOfTwoValue.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZAudioPlugin;
class ZSpectrumAnalyzer;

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

class ZPluginDefinition : public ZXMLNode {
public:
  // One stored module: its instance name, the hosted module found for it, and whether it
  // is stored in presets too.
  struct StoreEntry {
    ZString name;
    ZAudioPlugin* object = nullptr;
    bool inPresets = true;
  };
  // Empty tree, slot A current, switch values 0..1, oversampling exponent 0..3, one
  // unnamed preset section with an empty folder and "INIT" in both slots.
  ZPluginDefinition();
  virtual ~ZPluginDefinition();
  ZPluginDefinition(const ZPluginDefinition&) = delete;
  ZPluginDefinition& operator=(const ZPluginDefinition&) = delete;

  // The definition's `plugin` element: this node.
  virtual ZXMLNode* GetRoot() { return this; }
  // The user controls the product registered (publicmulti of them at most); null outside.
  // Not virtual: the compare slots walk them once per value.
  int32_t GetUserControlCount() const { return int32_t(userControls.size()); }
  ZPresetControl* GetUserControl(int32_t index) const {
    return index >= 0 && size_t(index) < userControls.size() ? userControls[size_t(index)] : nullptr;
  }
  // The compare slots' walks: values[c] := user control c's value number; and user
  // control c recalls values[c] when it is in the compare; for c below `count` (at most
  // the user control count). The base calls each control; a product that knows what its
  // controls are walks them without a call per value.
  virtual void CaptureValues(double* values, int32_t count);
  virtual void RecallValues(const double* values, int32_t count, bool notify);
  // The hosted module with this id; the product finds them, the base finds none and throws
  // "Module with id {0} has not been found.".
  virtual ZAudioPlugin* FindModule(const ZString& id);

  // A decimal integer root attribute, or fallback when it is missing.
  int32_t GetRootInt(const ZHashedString& key, int32_t fallback);
  // The root's "presetfoldersshow" (0 when absent): the main preset display shows the
  // folder before the name.
  int32_t ShowsPresetFolders() { return GetRootInt("presetfoldersshow", 0); }
  // Sizes both slot arrays to "publicmulti" (default 0) and limits the oversampling
  // exponent to the one of "maxoversampling" (default 8).
  void ConfigureFromRoot();

  // Appends a section with an empty folder and "INIT" in both slots.
  void AddPresetId(const ZString& id);
  // Case and accents ignored; throws "Unknown preset ID.".
  int32_t GetPresetIdIndex(const ZString& id) const;
  // Both slot arrays sized to `count` and zeroed.
  void SizeSlotValues(int32_t count);
  // Switch A on exactly when slot A is current, B when B is (marked changed).
  void UpdateSlotSwitches();

  // Current compare slot: 0 = A, 1 = B.
  uint8_t activeSlot = 0;
  // Set by the first state save or load: both slots hold values.
  bool otherSlotFilled = false;
  std::vector<double> slotValues[2];
  // The state behind the editor's A and B buttons.
  ZByteValue switchA;
  ZByteValue switchB;
  // Exponent of the oversampling factor.
  ZPowerOfTwoValue oversampling;
  // The modules stored with the product's state ("storemodule").
  std::vector<StoreEntry> storeList;
  // Preset section names; entry 0 is the unnamed main section.
  ZStringArray presetIds;
  // Per section from index 1 (entry i - 1): the 0-based user controls and the modules.
  std::vector<std::vector<int32_t>> controlGroups;
  std::vector<std::vector<StoreEntry>> moduleLists;
  std::vector<ZStringArray> textLists;
  // Current preset folder and name of each section, per slot.
  ZStringArray folders[2];
  ZStringArray names[2];
  bool resetOnPreset = false;
  // The product's user controls, in multiparameter order.
  std::vector<ZPresetControl*> userControls;
  ZCriticalSection lock;
  // The editor's display slots, one per display tap: the spectrum analyzers and the
  // second displays the processing feeds at the end of every block while displaysActive
  // is set. Changed under `lock` (the processing only tries it).
  ZSpectrumAnalyzer* analyzers[16] = {};
  ZOwnedSlots16<ZSpectrumDisplay> spectrumDisplays;
  std::atomic<bool> displaysActive{false};
  // The display flag cleared and both tables' objects deleted (last slot first, the
  // second displays before the analyzers). Call with `lock` held.
  void ClearDisplays();
};
