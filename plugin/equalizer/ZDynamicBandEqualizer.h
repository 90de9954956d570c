// ZDynamicBandEqualizer.h
//
// The equaliser with band dynamics and its bands: every enabled, unmuted band becomes
// one stage per sounding harmonic (ZDynamicEqualizerBandStage); a stage whose kind has a
// gain and whose depth is not 0 is dynamic: its own level detector measures a signal
// around the band (its focus filter, optional detector band-pass, delay, transient
// share, channel linking) and its gain-dependent sections follow the static gain plus a
// change between 0 dB and the depth, sample by sample.
//
//   ZDynamicBandEqualizer eq;
//   eq.Setup(4, false);                           // bands and their parameter rows
//   eq.SetSampleRate(48000.0, 2);                 // stages, detectors, gain states
//   eq.PrepareChannelState(left);  eq.PrepareChannelState(right);
//   if (eq.Changed) eq.UpdateFilters();           // audio thread, under the owner's lock
//   eq.ProcessBlock(states, inputs, sideChain, outputs, n, 2);
//   if (eq.IsStoragePending()) ...                 // the owner's GUI side, its lock held:
//     eq.CompleteStorage(states, 2);
//
// Threads: Setup, SetSampleRate and PrepareChannelState on the set-up side. They size
// every design for the largest of any kind, a detector delay of a second for as many
// stages as there are bands, and the detector windows and delays the current bands
// need. UpdateFilters and ProcessBlock run on the audio thread and never allocate: a
// later change that needs more (a longer RMS window or peak hold, a delay on a stage
// beyond those reserved, a gain shape edited without being prepared) runs with what is
// there and marks the storage pending; the owner then calls CompleteStorage off the
// audio thread. The update only tries the owner's lock: when it is busy the changed flag
// stays set and the previous stages keep running. ProcessBlock takes no lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/dsp/ZDynamicsDetector.h"
#include "library/dsp/ZDynamicsDetectorSettings.h"
#include "library/dsp/equalizer/ZStageGainStates.h"
#include "plugin/equalizer/ZDynamicEqualizer.h"
#include "plugin/equalizer/ZDynamicEqualizerBandStage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZDynamicBandEqualizer : public ZDynamicEqualizer {
public:
  using BandStage = ZDynamicEqualizerBandStage;
  // Samples per pass of the block processing: every scratch buffer holds this many.
  static constexpr int32_t kChunk = 256;
  // The most channels the bands process; further channels pass the cut filters only.
  static constexpr int32_t kMaxChannels = 16;

  ZDynamicBandEqualizer();
  ~ZDynamicBandEqualizer() override;

  // The engine's rate and channel count, every band's link grid n x n (n the channel
  // count from 3 on, else 2) and gain shape prepared, then stages, detectors, gain states
  // and scratch sized for the most stages the band count allows, and the current bands'
  // designs made once. The filters stay marked changed. Set-up thread: allocates.
  void SetSampleRate(double rate, int32_t channelCount) override;
  using ZDynamicEqualizer::PrepareChannelState;
  // The cut filters, then every band's stages (or the listened band's, or the single
  // frequency-listen band-pass). A rate below 1 changes nothing.
  void UpdateFilters() override;
  // Zeroes a channel's memories and detector states and forgets the gain states.
  void ResetChannelState(ZDynamicEqualizerChannelState& state) override;
  // Gives a channel a record per possible stage, cleared and bound to the detectors:
  // the first as many as there are bands with a delay line of the longest detector
  // delay, every record with what the current stages need. Set-up side: allocates.
  void PrepareChannelState(ZDynamicEqualizerChannelState& state) override;
  // Binds a channel's detector states to the current detectors (after an update),
  // sizing their windows. Set-up side: may allocate.
  void AttachChannelDetectors(ZDynamicEqualizerChannelState& state);
  // True when an update or a block found storage short (see the class comment).
  bool IsStoragePending() const { return storagePending_.load(std::memory_order_acquire); }
  // Off the audio thread, with the owner's lock held so that no block runs: prepares
  // the gain shapes changed since, gives every channel's records what the current stages
  // need (keeping their signal), clears the pending mark and marks the filters changed.
  // Allocates.
  void CompleteStorage(ZDynamicEqualizerChannelState* const* states, int32_t count);

  // Appends one band's stages at `used` and advances it; true when the band has
  // dynamics (its kind has a gain and its scaled depth is not 0).
  bool BuildBandStages(ZEqualizerBand& band, float gainScale, int32_t& used);

  // `channels` channels through the cut filters and every stage: `inputs` into
  // `outputs` (the lists may be the same, as may each pair of buffers); `sideChain` may
  // be null. One state per channel, each prepared. Channels beyond those set up pass the
  // cut filters only. Audio thread.
  void ProcessBlock(ZDynamicEqualizerChannelState* const* states, const float* const* inputs,
                    const float* const* sideChain, float* const* outputs, int32_t count, int32_t channels);

  // The stage's detector high-pass and low-pass over `in` (at most kChunk samples) into
  // the engine's scratch, or `in` itself when neither is on.
  const float* ApplySideBandPass(BandStage& stage, ZDynamicStageChannelState& st, const float* in, int32_t n);
  const float* SideScratch() const { return side_; }

  // The most stages the band count allows: every band with all its harmonics, plus the
  // frequency-listen stage (a band-less engine reserves that one only).
  int32_t MaxStages() const;

  std::vector<std::unique_ptr<BandStage>> BandStages;
  std::vector<std::unique_ptr<ZDynamicsDetector>> Detectors;
  std::vector<ZDynamicsDetectorSettings> DetectorSettings;
  ZStageGainStates GainStates;
  bool GainStatesValid = false;
  bool MeasuresInput = false;
  int32_t MeterBand[2] = {-1, -1};
  int32_t MeterStage[2] = {-1, -1};
  // The largest envelope of the metered stages in the last pass.
  float MeterLevel[2] = {0.0f, 0.0f};

private:
  void ReserveStages();
  // Storage a channel's records need for the current stages: their delay lines.
  void ReserveChannelRecords(ZDynamicEqualizerChannelState& state);
  // The audio thread's binding of a channel's detector states: windows as they are.
  void AttachWithinStorage(ZDynamicEqualizerChannelState& state);
  void MarkStoragePending() { storagePending_.store(true, std::memory_order_release); }
  // Every band's stages (or the listen stages) into the stage list; StageCount follows.
  void BuildAllStages();
  void ProcessStage(int32_t s, ZDynamicEqualizerChannelState* const* states, const float* const* sideChain,
                    float* const* out, int32_t offset, int32_t n, int32_t channels);
  // The level buffer `x` of one channel (power) into its gain change in dB; the block's
  // extreme change.
  float Evaluate(int32_t s, ZDynamicStageChannelState& st, float* x, int32_t n);

  std::atomic<bool> storagePending_{false};
  int32_t preparedChannels_ = 0;
  ZAlignedArray<float> scratch_;
  float* dry_ = nullptr;        // channels x kChunk
  float* power_ = nullptr;      // channels x kChunk
  float* gain_ = nullptr;       // channels x kChunk
  float* side_ = nullptr;       // kChunk
  float* work_ = nullptr;       // kChunk
  float* transient_ = nullptr;  // kChunk
};
