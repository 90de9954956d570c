// ZSideChainFilter.h
//
// Shapes what a level detector listens to, channel by channel: a four-section
// psychoacoustic prefilter, the K-weighting prefilter, a low-pass and a high-pass range
// filter, the side-chain equaliser, a phase-network rectifier ("three-phase filtering")
// and a final gain, in that order. Each stage has its own switch; what is off costs
// nothing, and with everything off IsActive is false and Process copies.
//
//   ZSideChainFilter filter;
//   filter.ThreePhaseFiltering = true;
//   filter.SetChannelCount(2);               // the equaliser's channel states
//   filter.SetSampleRate(48000.0);           // designs every section
//   ZSideChainChannel channel;               // one per channel, zeroed
//   filter.Process(channel, 0, in, out, n, true);   // channel 0's block
//
// Threads: designed, stored and processed from one thread at a time; Process never
// allocates (scratch on the stack, in pieces of 1024 samples) and takes no lock.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/dsp/ZBiquadFilter.h"
#include "library/dsp/ZFilterCascade.h"
#include "library/io/xml/ZXMLKeptElement.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZSharedProcessingContext;
class ZXMLNode;
struct ZXMLStoreContext;

// One band of the side-chain equaliser's band model.
struct ZSideChainEqualizerBand {
  static constexpr int32_t kPeak = 0;
  static constexpr int32_t kLowShelf = 2;
  static constexpr int32_t kHighShelf = 3;

  bool Enabled = false;
  double Frequency = 0.0;               // log10 Hz
  double Gain = 0.0;                    // dB
  double Width = 0.8746168546108438;    // 0..1; Q = 20 - 19.95 * Width^(1/4)
  int32_t Type = kPeak;
};

// The band equaliser that filters the side chain, as the plug-in layer provides it (its
// bands are automatable parameters, which live above library/dsp).
class ZSideChainEqualizerEngine {
public:
  virtual ~ZSideChainEqualizerEngine() = default;
  // The owner's set-up: `bands` bands in their default layout, processed serially.
  virtual void Setup(int32_t bands) = 0;
  // The equaliser's settings in the context's node; loading failures propagate.
  virtual void Store(const ZXMLStoreContext& context) = 0;
  // The rate and one channel state for each of the block's `channels` side-chain
  // channels (at least one). Set-up thread: allocates.
  virtual void SetSampleRate(double sampleRate, int32_t channels) = 0;
  // Designs when the filters changed, then filters side-chain channel `channel` with its
  // own state, by the bands' channel-0 switches (in may be out). A channel without a
  // state passes unfiltered. Audio thread: no allocation, no waiting.
  virtual void Process(int32_t channel, const float* in, float* out, int32_t count) = 0;
  // Zeroes one channel's filter memories (a channel that went non-finite).
  virtual void ResetChannel(int32_t channel) = 0;
};

// The side-chain equaliser's stage. With an engine attached (the owner's choice, made
// above library/dsp) it sets up, stores and filters through it. Without one it stands
// in: it keeps the set-up (context, band count, flags, the bands in their default
// layout), passes the signal unchanged and keeps its stored element as it was loaded,
// so a state round trip loses nothing.
class ZSideChainEqualizer {
public:
  static constexpr int32_t kMaxBands = 32;

  ZSideChainEqualizer();
  ~ZSideChainEqualizer();
  // Replaces the engine (null: the stand-in again). Set-up thread.
  void SetEngine(std::unique_ptr<ZSideChainEqualizerEngine> engine);
  ZSideChainEqualizerEngine* GetEngine() const { return engine_.get(); }
  // Keeps the context, the band count (limited to 0..32) and the flags, and brings the
  // band list to that count: unchanged when it already has it, else every band laid out
  // afresh. The engine is set up for the count.
  void Initialize(ZSharedProcessingContext* context, int32_t bandCount, int32_t flags);
  // Through the engine; without one keeps a copy of the element on load and writes it
  // back on save.
  void Store(const ZXMLStoreContext& context);
  // The rate for the engine (nothing below 1 Hz); marks the filters changed.
  void SetSampleRate(double sampleRate);
  // The side-chain channels the engine keeps states for (at least 1); a change with a
  // rate set prepares the engine again. Set-up thread: allocates.
  void SetChannelCount(int32_t channels);
  // Side-chain channel `channel`'s block.
  void Process(int32_t channel, const float* in, float* out, int32_t count);
  void ResetChannel(int32_t channel);
  double SampleRate = 0.0;
  int32_t ChannelCount = 1;
  bool Changed = false;
  ZSharedProcessingContext* Context = nullptr;
  int32_t BandCount = 0;
  int32_t Flags = 0;
  std::vector<ZSideChainEqualizerBand> Bands;

private:
  ZXMLKeptElement stored_;
  std::unique_ptr<ZSideChainEqualizerEngine> engine_;
};

// The state of one channel: range filters, prefilter, K-weighting and phase network.
struct ZSideChainChannel {
  BiquadState LowPass;
  BiquadState HighPass;
  BiquadState Prefilter[4];
  BiquadState KWeighting[2];
  BiquadState PhaseNetwork[8];
};

class ZSideChainFilter : public ZEventReceiver {
public:
  ZSideChainFilter();
  ~ZSideChainFilter() override;

  // The stored settings' defaults; the equaliser is left alone.
  void SetDefaults();
  // For the owner's set-up: the defaults, the equaliser set up for the context with six
  // bands, and no sample rate (the range filters off until the next design).
  void Initialize(ZSharedProcessingContext* context);
  // Saves or loads the switches, and with `range` the range filters and the gain; the
  // equaliser's element "SideChainEq" while it is enabled. Loaded settings take effect at
  // the next SetSampleRate or UpdateRangeFilters.
  void Store(const ZXMLStoreContext& context, bool range);
  // Designs every section for the rate (nothing below 1 Hz).
  void SetSampleRate(double sampleRate);
  // Designs or disables only the two range filters.
  void UpdateRangeFilters(double sampleRate);
  // The side-chain channels the equaliser keeps states for. Set-up thread.
  void SetChannelCount(int32_t channels) { Equalizer.SetChannelCount(channels); }
  void ResetChannel(ZSideChainChannel& channel) const;
  // Zeroes side-chain channel `index`'s equaliser memories as well.
  void ResetChannel(ZSideChainChannel& channel, int32_t index) {
    ResetChannel(channel);
    Equalizer.ResetChannel(index);
  }
  // True when any stage or the gain would change the signal.
  bool IsActive() const;
  // Filters n samples of in into out (they may be the same buffer): the block of
  // side-chain channel `index`, whose state `channel` is.
  void Process(ZSideChainChannel& channel, int32_t index, const float* in, float* out, int32_t n,
               bool allowThreePhase);

  bool EnabledSideChain = false;
  double SideChainMinF = 20.0;
  double SideChainMaxF = 20000.0;
  double SideChainResonance = 0.7071067811865476;
  double SideChainMaxQ = 0.5;
  double SideChainGain = 1.0;
  bool DynamicsPsychoAcousticPrefiltering = false;
  bool DynamicsPsychoAcousticPrefilteringITU1770 = false;
  bool ThreePhaseFiltering = false;
  bool SideChainEqEnabled = false;
  ZSideChainEqualizer Equalizer;

  double SampleRate = 0.0;
  ZBiquadFilter LowPassSection;
  ZBiquadFilter HighPassSection;
  bool LowPassActive = false;
  bool HighPassActive = false;
  ZBiquadFilter Prefilter[4];
  int32_t PrefilterCount = 4;
  ZBiquadFilter KWeighting[2];
  int32_t KWeightingCount = 2;
  ZBiquadFilter PhaseNetwork[8];

private:
  void ProcessChunk(ZSideChainChannel& channel, int32_t index, const float* in, float* out, int32_t n,
                    bool allowThreePhase);
};
