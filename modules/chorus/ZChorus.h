// ZChorus.h
//
// The chorus module (catalogue "Chorus", identity "ZChorus", category "Modulation"): the
// input is mixed with up to ten voices, each read from the channel's modulated delay line
// at its own moving position (rate, depth and delay spread by the variabilities), placed
// in the stereo field by panorama, phase or Haas delays ("Spread mode"), with optional
// feedback through a limiter, band limits, saturation, tremolo on the mix and on each
// voice, a level compensation for the voice count and an output gain. It is also the band
// core of ZMultiBandChorus.
//
//   ZChorus chorus;                          // hosted as the engines host modules
//   chorus.PrepareParameters();
//   chorus.ProcessBasicPlugin(inputs, outputs, n);
//
// Each block runs one of 64 members of the voice routine (ProcessVoices_<options>),
// chosen once from six options: Std/HQ (the "Sinc" read the voice set was sized for),
// NoSat/Sat, DryWet/DryWetRamp, NoVTrem/VTrem, NoTrem/Trem, NoFb/Fb; index 32 HQ + 16 Sat
// + 8 DryWetRamp + 4 VTrem + 2 Trem + Fb.
//
// Threads: construction, set-up and Store on the building, GUI or state thread; the
// processing on the audio thread (no allocation, no lock; blocks beyond 2048 frames run
// in pieces). Preparing an engine voice's state allocates.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "modules/chorus/ZChorusVoiceSet.h"
#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/modulation/ZChannelChunks.h"
#include "modules/modulation/ZModulationPluginBaseT.h"
#include "modules/utility/ZParameterDryWet.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterNumber.h"
#include "plugin/parameters/ZParameterPanel.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterTime.h"

#include <cstdint>

// The five (start, increment per frame) pairs a voice routine member reads.
struct ZChorusPairs {
  double dryWet = 0.0, dryWetStep = 0.0;
  double tremolo = 0.0, tremoloStep = 0.0;
  double voiceTremolo = 0.0, voiceTremoloStep = 0.0;
  double feedback = 0.0, feedbackStep = 0.0;
  double saturation = 0.0, saturationStep = 0.0;
};

// The member list in index order: X(Sinc, Saturation, DryWetRamp, VoiceTremolo, Tremolo,
// Feedback), each token naming its option's state.
#define ZCHORUS_FB(X, A, B, C, D, E) X(A, B, C, D, E, NoFb) X(A, B, C, D, E, Fb)
#define ZCHORUS_TREM(X, A, B, C, D) ZCHORUS_FB(X, A, B, C, D, NoTrem) ZCHORUS_FB(X, A, B, C, D, Trem)
#define ZCHORUS_VTREM(X, A, B, C) ZCHORUS_TREM(X, A, B, C, NoVTrem) ZCHORUS_TREM(X, A, B, C, VTrem)
#define ZCHORUS_GROUP(X, A, B) ZCHORUS_VTREM(X, A, B, DryWet) ZCHORUS_VTREM(X, A, B, DryWetRamp)
#define ZCHORUS_MEMBERS(X)                                                                                            \
  ZCHORUS_GROUP(X, Std, NoSat) ZCHORUS_GROUP(X, Std, Sat) ZCHORUS_GROUP(X, HQ, NoSat) ZCHORUS_GROUP(X, HQ, Sat)
#define ZCHORUS_MEMBER_NAME(A, B, C, D, E, F) ProcessVoices_##A##_##B##_##C##_##D##_##E##_##F

class ZChorus : public ZModulationPluginBaseT {
public:
  using LFOState = ZChorusVoiceSet;
  static constexpr int32_t kMembers = 64;
  enum : int32_t { kFeedbackOption = 1, kTremoloOption = 2, kVoiceTremoloOption = 4, kDryWetRampOption = 8,
                   kSaturationOption = 16, kSincOption = 32 };
  enum : int32_t { kPanorama = 0, kPhase = 1, kHaas2 = 2, kHaas32 = 6 };
  // -0.05 dB in single precision: the feedback limiter's ceiling.
  static constexpr double kLimiterCeiling = 0.9942600727081299;

  using ProcessVoicesFn = void (*)(ZChorus& module, ZChorusVoiceSet& set, const ZChorusPairs& pairs, int32_t first,
                                   float** inputs, float** outputs, int32_t n);
#define ZCHORUS_DECLARE(A, B, C, D, E, F)                                                                            \
  static void ZCHORUS_MEMBER_NAME(A, B, C, D, E, F)(ZChorus & module, ZChorusVoiceSet & set, const ZChorusPairs& pairs, \
                                                    int32_t first, float** inputs, float** outputs, int32_t n);
  ZCHORUS_MEMBERS(ZCHORUS_DECLARE)
#undef ZCHORUS_DECLARE
  // The 64 members by index, and their names (ZChorusVoiceTable.cpp).
  static const ProcessVoicesFn kProcessVoices[kMembers];
  static const char* const kProcessVoicesNames[kMembers];

  explicit ZChorus(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZChorus"));
  ~ZChorus() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // Tempo-sync factor, the band-limit filters (each off at its end of the range and above
  // 0.499 fs), then the voice set from Rate, Range, Delay, Spread and Feedback delay.
  void ParametersChanged() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  // 18 while the voice set reads with "Sinc", else 0.
  int32_t GetLatency() override { return voiceSet_.Sinc ? 18 : 0; }
  // Channel 0's delay line and dry ring plus 2048 frames; 0 before the set-up.
  int32_t GetTailLength() override;
  void SetupParameters() override;
  // The processing set-up: the base's reset, the frame limits, the limiter's 10 ms
  // release, the voice set sized and cleared, the piece lists reserved.
  void ResetProcessing() override;
  // The voice-state protocol (ZModuleVoiceState.h): a ZChorusVoiceSet in the engine's
  // memory; a new voice's set sized, given its start phase, its voices at phase 0; the
  // per-block bookkeeping; one voice's block with per-sample parameter curves (0).
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* part) override;
  void PrepareModulatedBlock(int32_t length) override;
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;
  LFOState& GetModuleLFOState() override { return voiceSet_; }

  // The voice distribution of a set (the voice set's update): rate
  // (Hz), range, delay and feedback delay (s), spread (0 .. 1). Audio thread; allocates
  // nothing.
  void UpdateVoiceSet(ZChorusVoiceSet& set, double rate, double range, double delay, double spread,
                      double feedbackDelay);
  // A set sized for this module's channels, rate and "Sinc" option.
  void SetupVoiceSet(ZChorusVoiceSet& set);
  // The modulation of voice `voice`, channel c: the LFO (or the override) from `phase`
  // by `increment` for n frames, with the voice's jump ramp. Audio thread.
  void RenderVoiceModulation(ZChorusVoiceSet& set, int32_t voice, int32_t c, double phase, double increment,
                             float* out, int32_t n);

  // The output level for a dry/wet value: (1 - w) + w 10^(-0.03 V), w = min(dw, 1).
  static double LevelFactor(double dryWet, int32_t voices);
  // The member a block of the module's own set would call (for tests).
  int32_t GetLastMember() const { return lastMember_; }
  // Voice-set updates since construction (for tests).
  int32_t GetVoiceUpdateCount() const { return voiceUpdates_; }
  int32_t GetMaxDepthFrames() const { return maxDepthFrames_; }
  int32_t GetMaxDelayFrames() const { return maxDelayFrames_; }
  int32_t GetSpan() const { return span_; }
  bool HasOutputGain() const { return gainPresent_; }
  // Range, Delay, Spread, Feedback delay, Dry/Wet, Feedback, Tremolo, Voice tremolo,
  // Saturation, in that order.
  const ZBlockBookkeeping& Bookkeeping() const { return bookkeeping_; }

  // The voice routine's work for members without feedback, which run voice by voice:
  // per frame the mix of two channels and the running values (kBlockPiece each).
  struct Passes {
    std::unique_ptr<double[]> acc[2], wetGain, voiceTremolo, tremolo, offset;
  };
  Passes& GetPasses() { return passes_; }

  ZParameterPanel MainPanel;
  ZParameterDryWet DryWet;
  ZParameterTime Range{0.0001, 0.1};
  ZParameterTime Delay{0.0, 0.5};
  ZParameterInt Voices;
  ZParameterPercent Saturation{0.0, 1.0};
  ZParameterPercent Spread{0.0, 1.0};
  ZParameterSelector SpreadMode;
  ZParameterPercent Feedback{-1.0, 1.0};
  ZParameterTime FeedbackDelay{0.0, 1.0};
  ZParameterGain Gain;
  ZParameterPanel AdvancedPanel;
  ZParameterPercent DepthVariability{-1.0, 1.0};
  ZParameterPercent RateVariability{-1.0, 1.0};
  ZParameterPercent RangeVariability{-1.0, 1.0};
  ZParameterPercent DelayVariability{-1.0, 1.0};
  ZParameterFrequency MinFrequency;
  ZParameterFrequency MaxFrequency;
  ZParameterPercent Tremolo{-1.0, 1.0};
  ZParameterPercent VoiceTremolo{-1.0, 1.0};
  ZParameterPhase TremoloPhase{0.0, 1.0};

  ZBiquadFilter MaxFilter;
  bool MaxFilterOn = false;
  ZBiquadFilter MinFilter;
  bool MinFilterOn = false;
  // The limiter: power weights of the new sample and the previous power, attack,
  // release, hold decay.
  double LimiterNew = 1.0, LimiterPrevious = 0.0;
  double LimiterAttack = 0.9977349953069204, LimiterRelease = 0.9997732683378947, LimiterHold = 0.0;

private:
  void ProcessChunk(float** inputs, float** outputs, int32_t n);
  void ProcessModulatedPiece(ZChorusVoiceSet& set, ZModulationVoice* voice, float** inputs, float** outputs,
                             int32_t n);
  // Tempo sync: every voice's phase and increment from the host's transport.
  void SyncVoices(ZChorusVoiceSet& set, bool wrap);
  // The outputs' frames first .. first + n - 1 times the ramp start + j step.
  void ScaleOutputs(float** outputs, int32_t first, int32_t n, float start, float step);

  int32_t maxDepthFrames_ = 0;
  int32_t maxDelayFrames_ = 0;
  int32_t span_ = 64;
  bool gainPresent_ = false;
  ZChorusVoiceSet voiceSet_;
  ZBlockBookkeeping bookkeeping_;
  ZChannelChunks chunks_;
  int32_t lastMember_ = 0;
  int32_t voiceUpdates_ = 0;
  Passes passes_;
  // The voice path's curves, kBlockPiece values each.
  std::unique_ptr<double[]> rates_, ranges_;
  std::unique_ptr<float[]> curves_[8];
};
