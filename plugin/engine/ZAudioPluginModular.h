// ZAudioPluginModular.h
//
// The modular engine: a plug-in that hosts effect modules from its catalogue in a grid
// of one row per modular channel and 16 positions, and runs them as one effect. The
// catalogue constructor fills the 28 catalogue entries and the alias tables; the engine
// variants (ZVexaPlugin and the configuration forms) build on it.
//
//   ZAudioPluginModular engine(context, true, false);
//   engine.GetCatalogueCount();                  // 28
//   engine.FindModuleInfo("VolPan")->longName;   // "Volume & Panorama"
//
// Construction allocates and runs before the plug-in reaches a host; it takes no lock.
#pragma once

#include "plugin/engine/ZAudioPluginModuleHost.h"

#include <cstdint>

class ZAudioPluginModular : public ZAudioPluginModuleHost {
public:
  class ModuleRecord;
  static constexpr int32_t kPositionCount = 16;
  static constexpr int32_t kMaxChannels = 64;

  // The catalogue constructor: the basic construction, the nine module-id aliases and
  // the two band-module aliases, then the 28 catalogue entries in their fixed order. The
  // nested-form switch picks what the three nested-engine entries create; the first
  // switch does not change the catalogue.
  ZAudioPluginModular(const ZCreationContext& context, bool firstSwitch, bool nestedForm);
  ~ZAudioPluginModular() override;

  // The number of modular channels (6, 16 or 32; at most 64, channel sets being 64-bit
  // masks).
  int32_t GetModularChannelCount() const { return modularChannels_; }
  void SetModularChannelCount(int32_t channels);
  bool IsNestedForm() const { return nestedForm_; }

  // The note filter of work item `index` (its record): the record's MIDI channel and note
  // range, its voice filter against the engine's sustain pedal, its velocity window
  // (velocity x 127 rounded half to even) and an unbypassed module.
  bool AcceptsNote(int32_t index, const ZMIDINoteEvent& event, ZModulationContextPart* context) override;
  // Rebuilds the work list under the root plug-in's locks after a layout change, then
  // reports a changed latency. Nothing until the grid exists.
  virtual void RebuildGraphAndReport() {}

  // The trigger rules' memory of the last note-on per note: its velocity and the
  // millisecond clock at that moment.
  float GetNoteVelocity(int32_t note) const { return noteVelocities_[note & 127]; }
  void SetNoteVelocity(int32_t note, float velocity) { noteVelocities_[note & 127] = velocity; }
  int64_t GetNoteTime(int32_t note) const { return noteTimes_[note & 127]; }
  void SetNoteTime(int32_t note, int64_t time) { noteTimes_[note & 127] = time; }

private:
  void RegisterCatalogue();

  float noteVelocities_[128] = {};
  int64_t noteTimes_[128] = {};

  int32_t modularChannels_ = 6;
  bool nestedForm_ = false;
};
