// ZMIDINoteController.h
//
// One note controller of a plug-in: incoming notes drive one parameter, its target,
// stored by name. By Mode the target follows the note's key position, its place in the
// octave, its frequency (linear or logarithmic scale, with Shift and the pitch bend), a
// gate or a switch on one key, or the velocity; Value and MaxValue are the ends.
//
//   ZMIDINoteController& n = *plugin.GetNoteController(0);
//   n.Mode = ZMIDINoteController::kKey;
//   n.NoteMin = 36; n.NoteMax = 84;
//   double y;
//   n.MapNote(60, 0.0, y);                      // 0.5
//
// Made at set-up with the plug-in's MIDI controllers. The MIDI thread handles notes
// under the plug-in's lock; settings change on the loading or GUI thread.
#pragma once

#include "library/core/string/ZString.h"
#include "plugin/core/ZModulationStructure.h"
#include "plugin/modulation/ZTargetValueParameter.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>

struct ZMIDINoteEvent;
struct ZXMLStoreContext;

class ZMIDINoteController : public ZModulationStructure {
public:
  enum : int32_t {
    kKey = 0,
    kKeyInOctave,
    kLinear,
    kLogarithmic,
    kOnOff,
    kOnOffAllOctaves,
    kSwitch,
    kSwitchAllOctaves,
    kVelocity,
    kVelocityOn,
    kVelocityOff,
    kModeCount,
  };
  static constexpr int32_t kDefaultNote = 48;

  ZMIDINoteController(ZAudioPlugin* owner, int32_t index);

  // Target, parameters and options back to their defaults.
  void Reset();
  void ResolveTarget();
  // The pitch modes (0 to 3): the target value for `note` with the pitch bend `bend`
  // (-1..1); false for notes outside NoteMin..NoteMax unless FONR, and in other modes.
  bool MapNote(int8_t note, double bend, double& result) const;
  // A note event the dispatch hands over (the controller's channel already matched):
  // the target is set by Mode. True when a pitch mode saw a note-on (the dispatch's
  // last note becomes this one).
  bool HandleNote(const ZMIDINoteEvent& event, double bend);
  // A pitch bend while notes are held: the pitch modes map `lastNote` again.
  void HandlePitchBend(int8_t lastNote, double bend);
  // Loads or saves the controller; an element without a name resets it.
  void Store(const ZXMLStoreContext& context);
  static const char* const* ModeNames();

  void ResolveTargets() override { ResolveTarget(); }
  bool HasTarget(const ZParameterBase* parameter) override;
  void AddParameters(ZAudioPlugin& plugin, const ZString& group, int32_t order) override;

  ZParameterBase* GetTarget() const;

  ZParameterSwitch Enabled;
  ZTargetValueParameter Value;
  ZTargetValueParameter MaxValue;
  ZParameterInt Shift;  // semitones, -48..48
  int32_t TargetIndex = -1;
  ZString ParameterName;
  int32_t Mode = kLogarithmic;
  int32_t Channel = 0;  // 0: every channel, else channel + 1
  int32_t Note = kDefaultNote;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  bool FONR = false;  // notes outside NoteMin..NoteMax still map, to the range's ends

private:
  // The interpolated set and the report of a valid target.
  void SetTarget(double y);

  ZAudioPlugin* owner_;
};
