// ZReverbEqualizer.h
//
// The reverb's equaliser section: the band equaliser (ZBandEqualizer) with an output
// gain and a dry/wet of its own, two saturators and one state record per channel. The
// section takes the plug-in's lock as the equaliser's lock; a change of its dry/wet sets
// the update mark, and the reverb's next block brings the filters up to date first.
//
//   ZReverbEqualizer eq;
//   eq.Attach(&reverb, 3, 0);                 // editor panel, saturator, parameter block
//   eq.SetupGainParameter();  eq.SetupDryWetParameter();
//   eq.ProcessChannels(buffers, buffers, n, 2, nullptr);
//
// Set-up (Attach, the parameters, SetSampleRate) on the set-up thread; UpdateFilters and
// ProcessChannels on the audio thread under the plug-in's lock, without allocating.
#pragma once

#include "library/dsp/ZSaturator.h"
#include "plugin/equalizer/ZEqualizer.h"
#include "plugin/parameters/ZParameterBipolar.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZAudioPlugin;

class ZReverbEqualizer : public ZBandEqualizer {
public:
  // What one channel keeps between blocks: the band and cut filters' memories.
  using ChannelState = ZEqualizerChannelState;

  ZReverbEqualizer();
  ~ZReverbEqualizer() override;

  // The rate and channel count, every band's working copy, the update mark and the
  // channel states sized (allocates when the channel count grows).
  void SetSampleRate(double sampleRate, int32_t channels) override;
  // Under the plug-in's lock: wet share, frequency ratio and saturation from the section's
  // parameters (1, 1 and 0 when they are not registered), the band filters, the update
  // counter; clears the update mark.
  void UpdateFilters() override;

  // Keeps the plug-in, prepares the editor panel (kind, rows), sets up the first
  // saturator and lists the section's parameters with the plug-in's.
  void Attach(ZAudioPlugin* plugin, int32_t kind, int32_t rows);
  // "Gain" (-24..24 dB, short "Output") and "Depth" ("Dry/Wet", 0..1) with the id prefix.
  void SetupGainParameter();
  void SetupDryWetParameter();
  // Every channel through the equaliser (two channels as channels 0 and 1, any other
  // count each as channel 0), then the output gain when registered. in may be out.
  void ProcessChannels(float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                       ChannelState* states);

  bool IsUpdateDue() const { return updateDue_.load(std::memory_order_acquire); }
  void MarkUpdateDue() { updateDue_.store(true, std::memory_order_release); }
  ZAudioPlugin* GetPlugin() const { return plugin_; }

  ZString IdPrefix;
  ZParameterGain Gain;
  ZParameterPercent DryWet{0.0, 1.0};
  ZParameterPercent Unused1{0.0, 1.0};
  ZParameterPercent Unused2{0.0, 1.0};
  ZParameterSelector UnusedSelector1;
  ZParameterSelector UnusedSelector2;
  ZParameterBipolar Pitch;
  ZSaturator Saturators[2];
  std::vector<ChannelState> States;

private:
  void OnDryWetChanged(const ZParameterEvent& event);

  ZAudioPlugin* plugin_ = nullptr;
  std::atomic<bool> updateDue_{false};
};
