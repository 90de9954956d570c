// ZFlanger.h
//
// The flanger module (catalogue "Flanger", identity "ZFlanger", category "Modulation"):
// per channel the input passes a pre-delay ("Delay"), a low-pass ("Max frequency") and a
// high-pass ("Min frequency") section and an optional saturator; that signal plus the fed
// back flanging signal ("Feedback") enters a modulation ring, from which the wet signal
// is read at a distance the LFO sweeps between 2 x "Min range" x range and 2 x range
// samples ("Range", gliding at 0.01 sample per sample), optionally scaled by a jet
// (tremolo) gain. "Depth" mixes wet and dry (-2 .. 2). The "Tape" modes, and the "Sinc"
// reader, delay the dry signal too. It is also the band core of ZFlangerMB.
//
//   ZFlanger flanger;                        // hosted as the engines host modules
//   flanger.PrepareParameters();
//   flanger.ProcessBasicPlugin(inputs, outputs, n);
//
// Block processing picks one of 32 instances of ProcessChannels from five options
// (ZFlangerKernels.cpp); the voice path (ProcessModulatedContext) runs one general loop
// with per-sample parameter curves (ZFlangerModulated.cpp).
//
// Threads: construction, set-up and Store on the building, GUI or state thread; the
// processing on the audio thread (no allocation, no lock; blocks beyond 2048 samples run
// in pieces). Preparing an engine voice's state allocates.
#pragma once

#include "library/dsp/ZBiquadFilter.h"
#include "modules/delay/ZParameterTimeLinear.h"
#include "modules/flanger/ZFlangerState.h"
#include "modules/flanger/ZParameterTimeSquare.h"
#include "modules/flanger/ZParameterWetDry.h"
#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/modulation/ZChannelChunks.h"
#include "modules/modulation/ZModulationPluginBaseT.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterSelector.h"

#include <cstdint>
#include <memory>

class ZFlanger : public ZModulationPluginBaseT {
public:
  using LFOState = ZFlangerState;
  enum : int32_t { kDefault = 0, kTape = 1, kTape2 = 2 };
  // Option bits of the per-sample routine's instance index.
  enum : int32_t { kJet = 1, kDepthRamp = 2, kRangeGlide = 4, kSaturate = 8, kDelayedDry = 16, kInstances = 32 };
  // The block ramps of "Depth", "Jet", "Jet phase" and "Feedback": start and increment.
  struct Ramps {
    double depth, depthStep;
    double jet, jetStep;
    double jetPhase, jetPhaseStep;
    double feedback, feedbackStep;
  };
  using ProcessChannelsFn = void (*)(ZFlanger& module, const Ramps& ramps, float** inputs, float** outputs, int32_t n);
  // The 32 instances by option index (ZFlangerKernels.cpp).
  static const ProcessChannelsFn kProcessChannels[kInstances];

  explicit ZFlanger(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZFlanger"));
  ~ZFlanger() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // Tempo-sync factor, then the bounding filters: high-pass at min(0.499 fs, "Min
  // frequency"), low-pass at min(0.499 fs, "Max frequency"), Q 0.7.
  void ParametersChanged() override;
  // The base's store; loading an older state's "parameterRange" d sets "Range" to
  // 0.04 d, limited to its range.
  void Store(const ZXMLStoreContext& context) override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  void SetupParameters() override;
  // The base's reset, the ten-millisecond sample count, the main state prepared, the
  // scratch and piece lists reserved.
  void ResetProcessing() override;
  // The voice-state protocol (ZModuleVoiceState.h): a ZFlangerState in the engine's
  // memory; a new voice's state prepared with its start phase; the per-block
  // bookkeeping; one voice's block with per-sample parameter curves (0).
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* part) override;
  void PrepareModulatedBlock(int32_t length) override;
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;
  LFOState& GetModuleLFOState() override { return state_; }

  // The state set up for this module's channels, rate and "Sinc" option.
  void PrepareState(LFOState& state);
  // The instance index the next block of the main state would choose (for tests).
  int32_t GetLastInstance() const { return lastInstance_; }
  double GetTenMilliseconds() const { return tenMilliseconds_; }
  // The bookkeeping of the modulated parameters ("Depth", "Range", "Min range",
  // "Feedback", "Jet", "Jet phase", "Saturation"), in that order.
  const ZBlockBookkeeping& Bookkeeping() const { return bookkeeping_; }

  ZParameterSelector Mode;
  ZParameterWetDry Depth;
  ZParameterTimeSquare Range{0.0, 0.01};
  ZParameterPercent MinRange{0.0, 1.0};
  ZParameterPercent Feedback{-1.0, 1.0};
  ZParameterPhase PhaseDifference{-1.0, 1.0};
  ZParameterTimeLinear Delay{0.0, 0.02};
  ZParameterFrequencyLowOff MinFrequency;
  ZParameterFrequencyHighOff MaxFrequency;
  ZParameterPercent Jet{-1.0, 1.0};
  ZParameterPhase JetPhase{0.0, 1.0};
  ZParameterPercent Saturation{0.0, 1.0};
  ZBiquadFilter LowPass;
  ZBiquadFilter HighPass;

  // Scratch of kBlockPiece values: the LFO curve, and the voice path's curves.
  struct Scratch {
    std::unique_ptr<double[]> curve, rates, ranges, minRanges;
    std::unique_ptr<float[]> depth, feedback, jet, jetPhase, saturation;
    // The block instances' passes: the flanging signal and the wet reads.
    std::unique_ptr<float[]> work, wets;
  };
  Scratch& GetScratch() { return scratch_; }

private:
  // One block of at most kBlockPiece samples with the main state.
  void ProcessChunk(float** inputs, float** outputs, int32_t n);
  // One voice block of at most kBlockPiece samples (ZFlangerModulated.cpp).
  void ProcessModulatedPiece(LFOState& state, ZModulationVoice* voice, float** inputs, float** outputs, int32_t n);
  // Steps 1 to 5 of a block: range target and glide start, tape delay, delayed dry and
  // the line lengths, all from the range target `target` (samples).
  void StartRange(LFOState& state, double target);
  void ReserveScratch();

  double tenMilliseconds_ = 0.0;
  LFOState state_;
  ZBlockBookkeeping bookkeeping_;
  ZChannelChunks chunks_;
  Scratch scratch_;
  int32_t lastInstance_ = 0;
};
