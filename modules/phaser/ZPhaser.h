// ZPhaser.h
//
// The phaser module (catalogue "Phaser", identity "ZPhaser", category "Modulation"): per
// channel a chain of up to 100 first-order all-pass stages whose corner frequency the
// LFO sweeps between "Min frequency" and "Max frequency" ("Shape mode": linearly, on the
// square of the LFO, or logarithmically), with feedback around the chain ("Feedback",
// a square-root gain, inverted by "Invert feedback polarity"), a saturator and "Dry/Wet".
// Each channel reads the LFO "Phase difference" cycles after the one before. It is also
// the band core of ZPhaserMB.
//
//   ZPhaser phaser;                          // hosted as the engines host modules
//   phaser.PrepareParameters();
//   phaser.ProcessBasicPlugin(inputs, outputs, n);
//
// Threads: construction, set-up and Store on the building, GUI or state thread; the
// processing, Skip and the voice path on the audio thread (no allocation, no lock;
// blocks beyond 2048 samples run in pieces). Preparing an engine voice's state for more
// than two channels allocates.
#pragma once

#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/modulation/ZChannelChunks.h"
#include "modules/modulation/ZModulationPluginBaseT.h"
#include "modules/phaser/ZPhaserState.h"
#include "plugin/engine/ZCreationContext.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterInt.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"
#include "plugin/parameters/ZParameterVolume.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZPhaser : public ZModulationPluginBaseT {
public:
  using LFOState = ZPhaserState;
  enum : int32_t { kLinear = 0, kSquared = 1, kLogarithmic = 2 };

  explicit ZPhaser(const ZCreationContext& context = {}, const ZString& creationId = ZString("ZPhaser"));
  ~ZPhaser() override;

  // The catalogue constructor: a hosted module.
  static ZAudioPlugin* Create(const ZCreationContext& context);

  // Tempo-sync factor, the stage count ("Mode") and the channel phase offsets: channel c
  // reads the LFO c x "Phase difference" cycles after channel 0 (offsets kept at or above
  // 0).
  void ParametersChanged() override;
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
  int32_t GetTailLength() override { return 1024; }
  // The main state prepared afresh (phase 0, memories cleared), whatever the count.
  void Skip(int32_t count) override;
  void SetupParameters() override;
  // The base's reset, the offsets sized to the channels, the main state prepared, the
  // scratch and piece lists reserved.
  void ResetProcessing() override;
  // The voice-state protocol (ZModuleVoiceState.h): a ZPhaserState in the engine's
  // memory; a new voice's state prepared with its start phase; the per-block
  // bookkeeping; one voice's block with per-sample parameter curves (0).
  int32_t BuildModulationContext(void* buffer, int32_t capacity) override;
  bool TriggerModulationContext(const ZMIDINoteEvent& event, ZModulationContextPart* part) override;
  void PrepareModulatedBlock(int32_t length) override;
  int32_t ProcessModulatedContext(int32_t count, ZModulationContextPart* part, float** inputs, float** outputs,
                                  int32_t samples, bool useContextBuffers) override;
  LFOState& GetModuleLFOState() override { return state_; }

  int32_t GetStageCount() const { return stageCount_; }
  const std::vector<double>& GetPhaseOffsets() const { return offsets_; }
  // The bookkeeping of "Dry/Wet", "Min frequency", "Max frequency", "Feedback" and
  // "Saturation", in that order.
  const ZBlockBookkeeping& Bookkeeping() const { return bookkeeping_; }

  ZParameterPercent DryWet{0.0, 1.0};
  ZParameterFrequency MinFrequency;
  ZParameterFrequency MaxFrequency;
  ZParameterVolume Feedback{0.0, 1.0};
  ZParameterInt Mode;
  ZParameterPhase PhaseDifference{-1.0, 1.0};
  ZParameterPercent Saturation{0.0, 1.0};
  ZParameterSelector ShapeMode;
  ZParameterSwitch InvertFeedback;

private:
  // A per-block value: start and per-sample step.
  struct Ramp {
    double start, step;
  };
  void ProcessChunk(float** inputs, float** outputs, int32_t n);
  void ProcessModulatedPiece(LFOState& state, ZModulationVoice* voice, float** inputs, float** outputs, int32_t n);
  // One channel's all-pass chain, saturator and mix over a sweep of normalised corner
  // frequencies (the per-sample values of dry/wet, saturation and feedback gain from a
  // ramp, or from curves where given).
  void ProcessChannel(LFOState& state, int32_t c, const float* sweep, const float* in, float* out, int32_t n,
                      Ramp dryWet, Ramp saturation, Ramp feedback, const double* dryWets, const double* saturations,
                      const double* feedbacks);
  double OffsetOf(int32_t c) const { return size_t(c) < offsets_.size() ? offsets_[size_t(c)] : 0.0; }

  std::vector<double> offsets_;
  int32_t stageCount_ = 0;
  LFOState state_;
  ZBlockBookkeeping bookkeeping_;
  ZChannelChunks chunks_;
  // kBlockPiece values each: the sweep, and the voice path's curves.
  std::unique_ptr<float[]> sweep_, floats_;
  std::unique_ptr<double[]> rates_, dryWets_, feedbacks_, saturations_, minimums_, maximums_;
};
