// ZModulationPluginBaseT.h
//
// The base of the LFO-driven effect modules (chorus, flanger, phaser), over the LFO speed
// and restart of ZModulationPluginBase: the LFO waveform (a ZSignalGenerator's 8192-point
// wavetable, chosen by the shape parameters), the "LFO override" (an automatable value
// that replaces the LFO on every channel; only without per-parameter modulation) and the
// renderers that turn an LFO state into a block of LFO values.
//
// A module's block, in its ProcessBasicPlugin:
//
//   StartLFOBlock(state_, n);                // override, wavetable, increment and phase
//   for (c ...) RenderLFO(state_, c, state_.Phase + offset[c], state_.Increment, lfo, n);
//   state_.Phase = AdvancePhase(state_.Phase, n * state_.Increment);
//
// and per engine voice: PrepareModulatedBlock (the module's bookkeeping, UpdateOverride,
// UpdateWavetable) once per block, then UpdateLFOBlock and RenderLFOModulated per voice.
// Jump smoothing: a block that regenerated the wavetable sets WavetableRegenerated, and
// every channel's ramp (ZLinearRamp) then fades the jump out over its length.
//
// Threads: construction, set-up, Store and ResetProcessing on the building, GUI or state
// thread; the block operations and renderers on the audio thread (no allocation, no lock;
// the per-sample phases of RenderLFOModulated use scratch reserved at construction). The
// destructor drops the generator's queued position events before the generator goes, so
// no queued event outlives the module.
#pragma once

#include "modules/modulation/ZBlockBookkeeping.h"
#include "modules/modulation/ZChannelChunks.h"
#include "modules/modulation/ZModulationPluginBase.h"
#include "modules/modulation/ZParameterLFOOverride.h"
#include "plugin/modulation/ZShapeSelector.h"
#include "plugin/modulation/ZSignalGenerator.h"

#include <cstdint>
#include <memory>

class ZModulationVoice;

class ZModulationPluginBaseT : public ZModulationPluginBase {
public:
  explicit ZModulationPluginBaseT(const ZString& creationId);
  ~ZModulationPluginBaseT() override;

  // The base's store, then the shape panel's collapsed state ("ShapeCollapsed", only
  // when StoreShapeCollapsed: false is written, a missing key reads collapsed) and the
  // generator in the child "shape". Settings without that child (older ones) reset the
  // shape to its defaults, take the attribute "shape" as the shape and regenerate.
  void Store(const ZXMLStoreContext& context) override;
  // The plug-in's update, then (unless the override is active or the process-wide
  // highlight is off) the generator's position event, queued for the GUI. Never throws.
  void ProcessUpdate() override;
  // As the base, but a single-shot LFO holds at its end phase; while the override is
  // active the shape display shows no position.
  void Skip(int32_t count) override;
  // The base's reset, then a pending wavetable regeneration.
  void ResetProcessing() override;
  // The parameters-changed reaction and the "Rate" bookkeeping (RateStatus).
  void PrepareModulatedBlock(int32_t length) override;
  LFOState& GetLFOState() override { return GetModuleLFOState(); }
  // The module's own main LFO state.
  virtual LFOState& GetModuleLFOState() = 0;

  // ---- Set-up (the module's SetupParameters) ----
  // "LFO override" (-1.1 .. 1, default -1.1, order 805, automation splits the block)
  // unless per-parameter modulation is offered.
  void SetupLFOOverride();
  // Without per-parameter modulation the retrigger joins the plug-in's MIDI receivers;
  // then the shape parameters ("Shape" and its block) are set up on the generator.
  void SetupShape();

  // ---- Block operations (audio thread) ----
  // The block start of ProcessBasicPlugin: a retrigger that found the lock busy, the
  // override (UpdateOverride), the wavetable (UpdateWavetable), then UpdateLFOBlock.
  void StartLFOBlock(LFOState& state, int32_t count);
  // The override's block values from its processing number: a change of 1e-10 or more
  // ramps from the previous number over `count` samples. Active from -1.0000000001 on; a
  // number that is not finite counts as off. Inactive without the parameter.
  void UpdateOverride(int32_t count);
  // While the override is inactive: a requested regeneration runs and marks the block
  // (WavetableRegenerated); otherwise the mark is cleared.
  void UpdateWavetable();
  // The block's increment and phase: with per-parameter modulation from the tempo sync
  // alone (the phase is not moved); otherwise Rate x sample period, the phase
  // synchronisation group, and the tempo sync, whose song position moves the phase
  // unless the retrigger is enabled.
  void UpdateLFOBlock(LFOState& state, int32_t count);
  // `count` LFO values from `phase` on by `increment` into `out` (the override's ramp
  // while it is active). Channel 0 sets the shape display's position; with jump
  // smoothing the channel's ramp of `ramps` (else of the state) is applied. The state's
  // phase is not moved.
  void RenderLFO(LFOState& state, int32_t channel, double phase, double increment, double* out, int32_t count,
                 ZLinearRampArray* ramps = nullptr);
  void RenderLFOFloat(LFOState& state, int32_t channel, double phase, double increment, float* out, int32_t count,
                      ZLinearRampArray* ramps = nullptr);
  // The same with one rate in Hz per sample (`rates[0]` alone while "Rate" is steady or
  // without its modulation block; the tempo sync's increment while it is on); `phase`
  // moves to the phase after the block.
  void RenderLFOModulated(LFOState& state, int32_t channel, double& phase, const double* rates, double* out,
                          int32_t count, ZLinearRampArray* ramps = nullptr);
  void RenderLFOModulatedFloat(LFOState& state, int32_t channel, double& phase, const double* rates, float* out,
                               int32_t count, ZLinearRampArray* ramps = nullptr);
  // The phase RenderLFOModulated reaches from `phase` over `count` samples with `rates`
  // (for a state whose channels all render from offsets).
  double AdvanceModulatedPhase(double phase, const double* rates, int32_t count);
  // A new voice's start phase: "Voice phase", modulated for the voice when its block has
  // sources or drift; "Random" (from 0.99999999) draws r from the voice's 48-bit
  // generator and gives r / 4294967295 (0 for r = 0xFFFFFFFF). 0 without the parameter.
  void GetVoicePhase(ZModulationVoice* voice, LFOState& state);

  // Readers keep the interpolation their rings were sized with: when the plug-in's "Sinc"
  // option differs from `sizedWithSinc`, a set-up is asked for once (a latency change to
  // the host plug-in, run later on the GUI thread). Audio thread.
  void FollowSincOption(bool sizedWithSinc);

  ZSignalGenerator Generator;
  ZShapeSelector Shape;
  ZSignalGenerator* GeneratorPointer = &Generator;
  uint8_t ShapeCollapsed = 0;
  uint8_t StoreShapeCollapsed = 0;
  uint8_t WavetableRegenerated = 0;
  ZParameterLFOOverride LFOOverride;
  double OverrideStart = -1.1;
  double OverrideStep = 0.0;
  uint8_t OverrideActive = 0;
  // "Rate"'s per-block bookkeeping (PrepareModulatedBlock).
  ZBlockBookkeeping::Status RateStatus;

protected:
  // The voice path's frame: the given part's state when it is a State (else `own`), the
  // voice to evaluate parameters for, and the block in pieces of at most kBlockPiece:
  // piece(state, voice, inputs, outputs, n). 0, the "processed" answer.
  template <class State, class Piece>
  int32_t RunVoiceBlock(ZModulationContextPart* part, State& own, ZChannelChunks& pieces, float** inputs,
                        float** outputs, int32_t samples, Piece&& piece) {
    if (samples <= 0 || !inputs || !outputs) return 0;
    auto* given = dynamic_cast<State*>(part);
    State& state = given ? *given : own;
    ZModulationVoice* voice = ZModuleVoiceState::VoiceOf(*this, part);
    pieces.Run(inputs, outputs, samples, kBlockPiece,
               [&](float** in, float** out, int32_t n) { piece(state, voice, in, out, n); });
    return 0;
  }

private:
  template <class T>
  void Render(LFOState& state, int32_t channel, double& phase, double increment, const double* rates, T* out,
              int32_t count, ZLinearRampArray* ramps);
  template <class T>
  void RenderOverride(T* out, int32_t count);
  // With per-sample rates: whether one increment serves the block (tempo sync, or "Rate"
  // steady or without its block), and that increment.
  bool OneIncrement(const double* rates, double& increment);
  // p advanced by one sample at `rate` Hz, held or wrapped as the LFO runs.
  double StepPhase(double p, double rate, bool once, double end) const;
  template <class T>
  void FinishRender(LFOState& state, int32_t channel, double end, T* out, int32_t count, ZLinearRampArray* ramps);

  std::unique_ptr<float[]> phases_;  // kBlockPiece per-sample phases
  bool retriggerAttached_ = false;
  std::atomic<bool> sincSetupAsked_{false};
};
