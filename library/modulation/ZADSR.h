// ZADSR.h
//
// The envelope generator of the modulator's envelope mode: fourteen settings (delay,
// attack, hold, decay, release, tremolo fade-in, sustain, smoothing, hold level, tremolo
// depth, three stage curvatures, tremolo rate) build an envelope shape over time in
// samples; each sounding note runs its own ZADSRState along it, with a tremolo laid over
// the sustain (and optionally the decay and release).
//
//   ZADSR adsr;
//   adsr.SetSampleRate(48000.0);
//   adsr.Update();                         // shape and template from the active settings
//   ZADSRState voice;
//   adsr.Trigger(voice, offset);           // note on
//   adsr.Release(voice, offset, true);     // note off
//   double level = adsr.GetValue(voice, 1.0);
//
// The tremolo's wave is the table of an owned signal generator ("TremoloShape"), created
// by the first Update or Store.
//
// Threads: Update runs under the ADSR's lock (the owner's, waiting) and allocates (the
// first one creates the tremolo generator); Trigger, Release and GetValue run on the
// audio thread, take no lock and never allocate once a state has been triggered with a
// template of the same size. Settings reach a running state at its next trigger.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/io/xml/ZPresetComponent.h"
#include "library/io/xml/ZSettingsObject.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cstdint>
#include <memory>

class ZSignalGenerator;

class ZLockable;
struct ZXMLStoreContext;

// The fourteen settings in their fixed order (shared with the parameters and stored keys).
struct ZADSRSettings {
  enum : int32_t {
    kDelay,
    kAttack,
    kHold,
    kDecay,
    kRelease,
    kTremoloFadeIn,
    kSustain,
    kSmoothing,
    kHoldLevel,
    kTremolo,
    kAttackShape,
    kDecayShape,
    kReleaseShape,
    kTremoloRate,
    kCount
  };
  double Values[kCount] = {0.0, 0.01, 0.0, 0.01, 0.05, 0.0, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.7781512503836436};
  double& operator[](int32_t i) { return Values[i]; }
  double operator[](int32_t i) const { return Values[i]; }
};

// One envelope instance. Boundaries and positions are in samples.
struct ZADSRState {
  ZADSRState() = default;
  ZADSRState(const ZADSRState&) = delete;
  ZADSRState& operator=(const ZADSRState&) = delete;

  double DelayEnd = -1e50, AttackEnd = -1e50, HoldEnd = -1e50, DecayEnd = -1e50;
  double ReleaseStart = -1e50, ReleaseEnd = -1e50;
  double FadeInStep = -1e50, FadeOutStep = -1e50;
  double PhaseStep = 0.0;
  double Depth = 0.0;
  ZPointArrayEvaluator Evaluator;
  bool TremoloEnabled = false;
  bool Released = false, ReleasePending = false, Finished = false, FadingIn = false;
  double Position = -1e50;
  double Countdown = 1e50;
  double ReleaseScale = 1.0;
  double Phase = 0.0;
  double Fade = 0.0;

  // Back to idle: what the modulator's reset does.
  void Reset();
};

// The payload of the ADSR's change events.
struct ZADSRChange {
  ZEventQueue* queue = nullptr;
  const void* adsr = nullptr;
};

class ZADSR : public ZSettingsObject {
public:
  static constexpr int32_t kTableSize = 8192;
  static constexpr int32_t kEventCount = 16;
  static constexpr int32_t kTempoEvent = 15;

  ZADSR();
  ~ZADSR() override;
  ZADSR(const ZADSR&) = delete;
  ZADSR& operator=(const ZADSR&) = delete;

  void SetSampleRate(double rate) { sampleRate_ = rate; }
  double GetSampleRate() const { return sampleRate_; }
  // The owner's lock; the tremolo generator and its curves take it too.
  void SetLock(ZLockable* lock);

  // Rebuilds the shape and the template from the active settings, then the tempo steps.
  void Update();
  // Update, unless the shape and template were last built from exactly what it would read
  // now (settings loaded unchanged rebuild nothing).
  void UpdateIfChanged();
  // The stage boundaries and the point list of the settings: the standard stages, or
  // with CustomShape the custom attack and release scaled to the attack and release times.
  void BuildShape(ZADSRState& state, ZPointArray& shape, const ZADSRSettings& settings);
  // Follows the host tempo and sets the tremolo's per-sample steps of `state`.
  void SetTempo(ZADSRState& state, double tempo);
  // Starts an instance `offset` samples into the current block.
  void Trigger(ZADSRState& state, double offset);
  // Requests the release; `honour` lets ImmediateRelease start it at once.
  void Release(ZADSRState& state, double offset, bool honour);
  // The level at the instance's position; then advances it by `step` samples.
  double GetValue(ZADSRState& state, double step);
  // The tempo-grid rounding of a time in seconds under ADSRTempoSync.
  double RoundToGrid(double seconds) const;

  ZADSRState& Template() { return template_; }
  const ZPointArray& Shape() const { return shape_; }
  // The tremolo generator (null before the first Update or Store) and its table.
  ZSignalGenerator* GetTremoloGenerator() const { return tremolo_.get(); }
  const float* TremoloTable() const;

  ZADSRSettings Stored;
  ZADSRSettings Active;
  ZEventT<ZADSRChange> ChangeEvents[kEventCount];
  bool RebuildFlag = false;
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false, TremoloInReleaseStage = false, TremoloRandomPhase = false;
  bool TremoloBySustain = false;
  int32_t TempoSync = 0;
  int32_t ADSRTempoSync = 0;

  // ---- Settings storage (ZADSRStore.cpp) ----
  static constexpr int32_t kTempoSyncCount = 25;
  static constexpr int32_t kADSRTempoSyncCount = 8;
  static const char* const kTempoSyncNames[kTempoSyncCount];
  static const char* const kADSRTempoSyncNames[kADSRTempoSyncCount];
  // Saves or loads the settings in the context's element: doubles written only away from
  // their defaults, the stage keys only without CustomShape (the two envelopes instead),
  // the tremolo, the two tempo grids by name, the tremolo generator's "TremoloShape"
  // child (left out while it holds only defaults), the current preset. Then Active :=
  // Stored, and a load sets RebuildFlag and runs Update. Allocates; set-up thread.
  void Store(const ZXMLStoreContext& context) override;
  // The custom envelopes as new: attack (0, 0), (0.5, 1), (1, 0.5); release 1 to 0.
  void ResetCustomShapes();
  // True when both custom envelopes hold exactly what ResetCustomShapes makes.
  bool CustomShapesAtReset() const;
  bool CustomShape = false;
  ZPointArray CustomAttack;
  ZPointArray CustomRelease;
  ZPresetComponent Presets;

private:
  // Creates the tremolo generator when there is none (set-up thread).
  void EnsureTremolo();
  void BuildCustomShape(ZADSRState& state, ZPointArray& shape, const ZADSRSettings& settings);
  double TremoloTerm(ZADSRState& state, double step) const;
  // The position on the attack where the shape reaches `level`.
  double AttackPositionFor(ZADSRState& state, double level);

  // Everything Update reads, as it was at the last build.
  struct BuildInputs {
    ZADSRSettings active;
    double sampleRate = 0.0, tempo = 0.0;
    int32_t tempoSync = 0, adsrTempoSync = 0;
    bool bySustain = false, randomPhase = false, customShape = false;
    int32_t attackStamp = 0, releaseStamp = 0;
    bool operator==(const BuildInputs& other) const;
  };
  BuildInputs CurrentInputs() const;

  ZADSRState template_;
  bool built_ = false;
  BuildInputs builtFrom_;
  double sampleRate_ = 0.0;
  double tempo_ = 120.0;
  ZPointArray shape_;
  ZLockable* lock_ = nullptr;
  std::unique_ptr<ZSignalGenerator> tremolo_;
  // The release part of a custom shape, reused from build to build.
  ZPointArray release_;
};
