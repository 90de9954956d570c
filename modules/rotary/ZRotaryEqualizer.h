// ZRotaryEqualizer.h
//
// The rotary speaker's own equaliser at the end of its signal path: the engine with band
// dynamics (ZDynamicEqualizer) plus a wet amount ("Dry/Wet", id prefix + "Depth") and a
// pitch shift of the whole curve in semitones ("Shift"), fed into the engine by Update,
// its channel states, and the block processing.
//
//   ZRotaryEqualizer eq;
//   eq.owner = &plugin;
//   eq.SetupDryWet();  eq.SetupShift();       // register with the owner
//   eq.SetSampleRate(48000.0, 2);              // engine set-up, channel states
//   if (eq.Changed) eq.Update();               // once per block when a setting moved
//   eq.Process(outputs, nullptr, outputs, n, 2, nullptr);   // in place
//
// Threads: set-up on the set-up side. Update and Process on the audio thread under the
// plug-in's processing lock (which the engine adopts as its lock and takes shared);
// Update grows the channel states only when the channel count changed since the
// set-up. Process allocates nothing for blocks of up to 1024 samples per channel.
#pragma once

#include "modules/rotary/ZEqualizerChannelStates.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/parameters/ZParameterBipolar.h"
#include "plugin/parameters/ZParameterPercent.h"

#include <cstdint>

class ZAudioPlugin;

class ZRotaryEqualizer : public ZDynamicEqualizer {
public:
  ZRotaryEqualizer();
  ~ZRotaryEqualizer() override;

  // The engine's set-up, then the channel states for the count.
  void SetSampleRate(double rate, int32_t channelCount) override;
  // Registers "Dry/Wet" (0 .. 1, default 1) with the owner; its changes mark the engine
  // changed.
  void SetupDryWet();
  // Registers "Shift" (-24 .. 24 semitones, default 0) the same way.
  void SetupShift();
  // The parameters into the engine: the owner's processing lock, the wet share, the
  // frequency ratio 2^(shift / 12), the third input 0; the engine's update; channel
  // states for the engine's channel count, each prepared for its stages.
  void Update();
  // `channels` channels of `inputs` through the equaliser into `outputs` (both lists may
  // be the same), with the equaliser's own channel states unless `states` is given.
  void Process(float* const* inputs, float* const* sideChain, float* const* outputs, int32_t count, int32_t channels,
               ZEqualizerChannelStates* states);
  void ProcessBands(ZEqualizerChannelStates& states, float* const* inputs, float* const* sideChain,
                    float* const* outputs, int32_t count, int32_t channels);

  ZParameterPercent dryWet{0.0, 1.0};
  ZParameterBipolar shift;
  ZString prefix;
  ZAudioPlugin* owner = nullptr;
  ZEqualizerChannelStates channelStates;
  double baseWetAmount = 1.0;
  bool dryWetReady = false;
  bool shiftReady = false;

private:
  void MarkChanged(const ZParameterEvent&) { Changed = 1; }
};
