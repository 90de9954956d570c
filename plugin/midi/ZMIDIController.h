// ZMIDIController.h
//
// One MIDI controller of a plug-in: a MIDI source (a continuous controller, aftertouch,
// pitch bend, a property of incoming notes or one of the plug-in's sixteen main slots)
// drives one parameter, its target, stored by name. The controller spreads the source
// value over the target's range (Value, MaxValue, Range, the range mode, Invert), or
// toggles it (Toggle) or flips it between the range's ends while the source is pressed
// (Trigger; the release comes back 1024 samples later).
//
//   ZMIDIController& c = *plugin.GetMIDIController(0);
//   c.ParameterName = "Delay - Time";
//   c.ResolveTarget();
//   c.Enabled.SetOn(true);
//   plugin.ApplyMIDIController(c, 0.5, 0, 1);   // what the dispatch does for CC 1
//
// The plug-in makes its controllers at set-up and keeps them for its life. The MIDI
// thread applies values under the plug-in's lock; settings change on the loading or GUI
// thread.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/modulation/ZTargetValueParameter.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct ZXMLStoreContext;

class ZMIDIController : public ZModulationStructure {
  // The Enabled states of all controllers of one plug-in side by side, one byte each, eight
  // to a word (ShareEnabledStates), so that the dispatch reads eight states at a time
  // without touching the controllers. Declared first: the states outlive the switches
  // bound to them.
  std::shared_ptr<uint64_t[]> enabledStates_;

public:
  // Sources: 0..127 the continuous controllers, then the special sources the dispatch
  // feeds, then "Main 1".."Main 16" (the plug-in's main controller slots).
  enum : int32_t {
    kAftertouch = 128,
    kPitchBend = 129,
    kVelocity = 130,
    kVelocityOn = 131,
    kNoteOnOff = 132,
    kNoteIndex = 133,
    kNoteIndexOn = 134,
    kFirstMain = 135,
    kSourceCount = 151,
  };
  static constexpr int32_t kDefaultSource = 1;
  static constexpr int32_t kDefaultRangeMode = 4;
  // Samples between a trigger's press and its queued release.
  static constexpr int32_t kReleaseDelay = 1024;

  // Controller `index` (0-based) of `owner`, every field at its default; the parameters
  // are named "n Enabled" ... with n = index + 1 and join the table through AddParameters.
  ZMIDIController(ZAudioPlugin* owner, int32_t index);

  // Target, parameters and options back to their defaults; the toggle latch stays.
  void Reset();
  // The index of ParameterName in the owner's table (-1: none, or no name).
  void ResolveTarget();
  // Loads or saves the controller in the context's element. An element without a name
  // resets the controller.
  void Store(const ZXMLStoreContext& context);
  // The names of the 151 sources ("Global 001 Modulation wheel" ...).
  static const char* const* SourceNames();
  // The target value for source value x by the continuous rule (neither Toggle nor
  // Trigger): the range mode over Value, MaxValue and Range, Invert applied, in 0..1.
  double MapValue(double x) const;

  // ZModulationStructure: looked up after every table rebuild; registration (the first
  // 32 controllers only) under "MIDI controllers".
  void ResolveTargets() override { ResolveTarget(); }
  bool HasTarget(const ZParameterBase* parameter) override;
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;

  // Binds the Enabled switches of `count` controllers to one array in that order, each
  // keeping its state. Set-up thread.
  static void ShareEnabledStates(ZMIDIController* const* controllers, int32_t count);
  // The shared states: byte k (from the least significant) of word w is 1 while
  // controller 8w + k is enabled, 0 otherwise and past the last controller. Only after
  // ShareEnabledStates, for w below (count + 7) / 8. A word is read in one relaxed atomic
  // load, as the switches write their bytes.
  uint64_t* SharedEnabledWords() const { return enabledStates_.get(); }
  static uint64_t LoadEnabledWord(uint64_t* words, int32_t w) {
    return std::atomic_ref<uint64_t>(words[size_t(w)]).load(std::memory_order_relaxed);
  }
  bool SharesEnabledStates() const { return enabledStates_ != nullptr; }

  ZAudioPlugin* GetOwner() const { return owner_; }
  // The parameter at TargetIndex, or null outside the owner's table.
  ZParameterBase* GetTarget() const;

  ZParameterSwitch Enabled;
  ZParameterSwitch Invert;
  ZTargetValueParameter Value;
  ZTargetValueParameter MaxValue;
  ZParameterPercent Range;
  int32_t TargetIndex = -1;
  ZString ParameterName;
  int32_t RangeMode = kDefaultRangeMode;  // "FullRange"
  bool Interpolated = true;
  bool Trigger = false;
  bool Toggle = false;
  bool ToggleLatch = false;  // the last value seen was at least 0.5; never stored
  int32_t Channel = 0;       // 0: every channel, else channel + 1
  ZParameterSelector Controller;

private:
  ZAudioPlugin* owner_;
};
