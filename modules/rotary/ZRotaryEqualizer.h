// ZRotaryEqualizer.h
//
// The rotary speaker's own equaliser at the end of its signal path: the engine with band
// dynamics (ZDynamicBandEqualizer, five bands) plus a wet amount ("Dry/Wet", id prefix +
// "Depth") and a pitch shift of the whole curve in semitones ("Shift"), fed into the
// engine by Update, its channel states, and the block processing.
//
//   ZRotaryEqualizer eq;
//   eq.owner = &plugin;
//   eq.Setup(5, false);                        // bands and their rows
//   eq.SetupDryWet();  eq.SetupShift();       // register with the owner
//   eq.SetSampleRate(48000.0, 2);              // engine set-up, channel states prepared
//   if (eq.Changed) eq.Update();               // once per block when a setting moved
//   eq.Process(outputs, nullptr, outputs, n, 2, nullptr);   // in place
//
// Threads: set-up on the set-up side. Update and Process on the audio thread under the
// plug-in's processing lock (which the engine adopts as its lock and takes shared); they
// allocate nothing (Update grows the channel states only when the channel count changed
// since the set-up). Storage the engine finds short on the audio thread is completed by
// an event on the GUI queue, under the owner's processing and parameter locks.
#pragma once

#include "modules/rotary/ZEqualizerChannelStates.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/equalizer/ZDynamicBandEqualizer.h"
#include "plugin/parameters/ZParameterBipolar.h"
#include "plugin/parameters/ZParameterPercent.h"

#include <atomic>
#include <cstdint>

class ZAudioPlugin;

class ZRotaryEqualizer : public ZDynamicBandEqualizer {
public:
  ZRotaryEqualizer();
  ~ZRotaryEqualizer() override;

  // The engine's set-up, then the channel states for the count, each prepared.
  void SetSampleRate(double rate, int32_t channelCount) override;
  // Registers "Dry/Wet" (0 .. 1, default 1) with the owner; its changes mark the engine
  // changed.
  void SetupDryWet();
  // Registers "Shift" (-24 .. 24 semitones, default 0) the same way.
  void SetupShift();
  // The parameters into the engine: the owner's processing lock, the wet share, the
  // frequency ratio 2^(shift / 12), the third input 0; the engine's update; channel
  // states for the engine's channel count (the blocks bind them to the new stages).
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

  // The storage completion the blocks ask for (see the header comment): what the GUI
  // event runs. Waits for the owner's locks.
  void CompleteChannelStorage();
  // The deferred CompleteChannelStorage on the owner's tree's set-up queue.
  ZEventT<ZPluginRequest>& StorageRequest() { return storageEvent_; }

private:
  void MarkChanged(const ZParameterEvent&) { Changed = 1; }
  void QueueStorage();
  void OnStorage(const ZPluginRequest&) { CompleteChannelStorage(); }

  std::atomic<bool> storageQueued_{false};
  ZEventT<ZPluginRequest> storageEvent_;
};
