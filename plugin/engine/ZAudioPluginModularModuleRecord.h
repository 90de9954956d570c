// ZAudioPluginModularModuleRecord.h
//
// The object behind one cell of the modular engine's grid: it owns one hosted module
// (through its base part) and holds what belongs to the cell: "Enabled", "Mute" and
// "DWB", the banks (stored snapshots of the module's settings, chosen by the "Bank"
// parameter), the routing over the modular channels (input and output lists, "MaskIn",
// "MaskInSteal", "MaskOut"), a feedback send, the MIDI input filter and trigger rules,
// and free-text notes. It stands in front of its module's MIDI receiver as its filter:
// notes and pedals may be dropped, passed, or turned into trigger notes.
//
//   auto* record = new ZAudioPluginModular::ModuleRecord(engine, *info, engine.MakeUniqueName(info->longName));
//   record->UpdateRouting(3);               // the graph build, under the engine's locks
//   record->Store(context);                 // the layout's "Plugin" element
//
// Threads: construction, storage and bank switches run on the GUI or loading thread
// (they allocate and take the module's locks); UpdateRouting runs inside the graph
// build; the filter operations run on the thread that delivers MIDI, under the module
// receiver's lock, and never allocate.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/modulation/midi/ZMIDIFilter.h"
#include "plugin/engine/ZAudioPluginModular.h"
#include "plugin/engine/ZAudioPluginWithFXModuleRecord.h"
#include "plugin/engine/ZModuleInfo.h"
#include "plugin/parameters/ZParameterInt.h"

#include <atomic>
#include <cstdint>

class ZControl;
class ZXMLNode;
struct ZControlEventInfo;

// The automatable bank selector of a record (its number is the bank index).
class ZBankParameter : public ZParameterInt {};

// A 32-byte-aligned array with six inline entries: the routing lists of a record.
template <class T>
using ZRowList = ZInlineArray<T, 6, ZArrayHeap::kAligned>;

class ZAudioPluginModular::ModuleRecord : public ZAudioPluginWithFX::ModuleRecord, public ZMIDIEventFilter {
public:
  // How the note-off re-trigger computes its velocity ("TVOBy").
  enum : int32_t { kVelocityNoteOn = 0, kVelocityConstant = 1, kVelocityLength = 2 };

  // Creates the module of `info` with the engine's creation context, appends the record
  // to the engine's list, sizes the routing lists to the engine's modular channels (all
  // -1), sets up "Enabled" and "Bank", and puts itself in front of the module's MIDI
  // receiver, which joins the engine's receiver (switched off until a graph build
  // switches its MIDI input on).
  ModuleRecord(ZAudioPluginModular& owner, const ZModuleInfo& info, const ZString& fullName);
  ~ModuleRecord() override;

  void RegisterParameters(ZAudioPluginWithFX& owner, const ZString& prefix) override;
  void Rename() override;

  // Channel lists and masks for the record standing in row `row` (the graph build).
  void UpdateRouting(int32_t row);
  // Re-applies the bank count: the selector's range, the current bank clamped, missing
  // bank nodes added and, with `truncate`, surplus ones deleted.
  void UpdateBanks(bool truncate);
  // Writes or reads the record's settings in its "Plugin" element.
  void Store(const ZXMLStoreContext& context);

  // GUI thread: the module's panel under `parent` (which owns it), built by the catalogue
  // entry's GUI slot, or from the module's parameters when the entry has none; a panel
  // made before goes first. The record deletes its panel before its module. Allocates.
  ZControl* CreatePanel(ZControl* parent);
  // The panel CreatePanel made, null once it is destroyed.
  ZControl* GetPanel() const { return panel_; }

  // ---- MIDI trigger rules (ZMIDIEventFilter) ---------------------------------------------
  bool FilterNote(ZMIDINoteEvent& event) override;
  bool FilterController(int32_t offset, double time, int8_t channel, int8_t controller, double value) override;
  bool FilterSustain(int32_t offset, double time, int8_t channel, bool down, double value) override;

  ZAudioPluginModular& GetOwner() const { return *owner_; }
  const ZModuleInfo& GetInfo() const { return *info_; }
  ZBankParameter& Bank() { return bank_; }
  int32_t GetBankCount() const { return bankCount; }
  ZXMLNode* GetBankNode(int32_t i) const { return i >= 0 && i < banks_.Count() ? banks_[i] : nullptr; }
  int32_t GetBankNodeCount() const { return banks_.Count(); }
  // Whether the module currently takes the engine's MIDI (set by the graph build).
  bool IsMIDIActive() const { return midiActive_; }
  void SetMIDIActive(bool on) { midiActive_ = on; }

  // Fields of the record, named as stored; the graph build and the layout read them.
  int32_t moduleLatency = 0;
  bool sustainTriggerState = false;
  bool controllerTriggerState = false;
  int32_t inputCount = 0;
  int32_t inputsUsed = 0;
  ZRowList<int32_t> inputRows;
  ZRowList<uint8_t> inputSteal;
  uint64_t maskIn = 0;
  int32_t outputCount = 0;
  int32_t outputsUsed = 0;
  ZRowList<int32_t> outputRows;
  int32_t feedbackChannel = -1;
  double feedbackGain = 1.0;
  uint64_t maskInSteal = 0;
  uint64_t maskOut = 0;
  bool active = false;
  bool mute = false;
  bool disableWhenBypassed = false;
  bool midiInput = false;
  int32_t midiChannel = 0;
  int32_t noteMin = 0;
  int32_t noteMax = 127;
  bool triggerNoteOn = true;
  bool triggerNoteOff = false;
  bool triggerSustainOn = false;
  bool triggerSustainOff = false;
  bool triggerControllerOn = false;
  bool triggerControllerOff = false;
  bool velocityOverride = false;
  int32_t velocityBy = kVelocityNoteOn;
  int32_t triggerController = 66;
  double triggerProbability = 1.0;
  double velocityIncPerSec = -0.1;
  bool voiceSustainOn = true;
  bool voiceSustainOff = true;
  int32_t velocityMin = 0;
  int32_t velocityMax = 127;
  ZString notes;
  int32_t bankCount = 1;
  int32_t currentBank = 1;
  ZString bankUpdateMultiParameters;
  int32_t bankUpdateLevel = 0;

private:
  void OnPanelDestroyed(const ZControlEventInfo& info);
  void OnEnabledChanged(const ZParameterEvent& event);
  void OnEnabledSet(const ZParameterEvent& event);
  void OnBankChanged(const ZParameterEvent& event);
  // Loads bank `currentBank` into the module and re-applies the listed multiparameters.
  void SwitchBank();
  // Loaded values that would index outside the engine's storage are brought back in
  // range, each kind once with a warning.
  void CheckLoadedRouting();
  // A trigger note {position, time, channel, note 60, velocity 1} to the module.
  void SendTriggerNote(int32_t offset, double time, int8_t channel, bool on);
  void StoreBanks(const ZXMLStoreContext& context);
  void TruncateBanks(int32_t count);

  ZAudioPluginModular* owner_;
  const ZModuleInfo* info_;
  ZBankParameter bank_;
  ZInlineArray<ZXMLNode*, 0> banks_;
  bool midiActive_ = false;
  // Set when a block posted the Enabled change, cleared when the GUI side takes it: sets
  // in later blocks post nothing more.
  std::atomic<bool> enabledPosted_{false};
  ZControl* panel_ = nullptr;
};
