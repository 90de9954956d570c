// ZSignalGenerator.h
//
// The shape generator of the modulators, the envelope's tremolo and the modulation
// effects: one period of a control shape as a wavetable of 8192 floats with one guard
// value before and two after it. Two modes render it: "Normal" (a morph of the 16
// periodic built-in shapes, the drawn envelope, a step sequence of the 37 one-shot
// shapes and a custom sample, then the shape operations, smoothing, normalisation, the
// amplitude transform, post-processing and inversion) and "Harmonics" (a sum of up to
// 256 harmonics, generated from a few settings and a seed or analysed from a sample).
//
//   ZSignalGenerator generator;               // a Sine, rendered
//   generator.Settings.Shape = 13.0;          // edited copy: "Saw"
//   generator.CopySettingsBlock();            // edits active
//   generator.Regenerate();                   // new table published
//   double v = generator.GetValue(0.25);      // lock-free lookup
//
// Two settings copies: editors, presets and settings stores change the edited block
// (Settings) and the edited harmonic record (Harmonics); CopySettingsBlock makes them
// active and Regenerate renders the active ones. Regeneration renders into the table not
// being read and publishes it with one atomic pointer store, so readers (GetValue, the
// wavetable kernels through Table()) never see a half-written period and never wait.
//
// Threads: construction, settings, presets, analyses and Regenerate allocate or wait for
// the generator's lock and belong to the GUI or set-up thread. An owner on the audio
// thread calls RegenerateIfPending, which only tries the locks (the generator's and the
// event lock of its changed event), renders in the generator's own work block and, after
// PrepareForProcessing, allocates nothing.
// GetValue and Table() are for any thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZReadWriteLock.h"
#include "library/dsp/ZSmoothingFilter.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/io/xml/ZPresetComponent.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/modulation/ZHarmonicSettings.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <atomic>
#include <cmath>
#include <cstdint>

class ZSignalGenerator;
struct ZXMLStoreContext;

// The payload of the generator's events: {queue (set when deferred), generator}.
struct ZSignalGeneratorEvent {
  ZEventQueue* queue;
  ZSignalGenerator* generator;
};

// The payload of the harmonic knob events of the editor panels: {queue, the panel, 0, the
// harmonic number}.
struct ZHarmonicKnobEvent {
  ZEventQueue* queue;
  void* panel;
  intptr_t zero;
  int32_t harmonic;
};

// The payload of the generator's item events: {queue, generator, the changed item's index}.
struct ZSignalGeneratorItemEvent {
  ZEventQueue* queue;
  ZSignalGenerator* generator;
  int32_t index;
};

class ZSignalGenerator : public ZPresetObject, public ZEventReceiver {
public:
  static constexpr int32_t kTableSize = 8192;
  // Built-in shapes: 16 periodic tables of 8192 values, then 37 one-shot tables of 1024.
  static constexpr int32_t kShapeCount = 16;
  static constexpr int32_t kStepShapeCount = 37;
  static constexpr int32_t kBuiltInCount = kShapeCount + kStepShapeCount;
  static constexpr int32_t kOneShotSize = 1024;
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kShapeHarmonics = 7;  // harmonics 2..8 of the shape operations
  static constexpr int32_t kHarmonics = ZHarmonicSettings::kCount;
  static constexpr int32_t kPanelEvents = 34;    // events the editor panels and hosts use
  // The groups of settings whose changes are announced together (GroupEvents): the four
  // main settings, the step sequence, the shape settings, the harmonic generator's and
  // post-processor's settings, the harmonic table.
  enum SettingsGroup : int32_t { kMainGroup, kStepGroup, kShapeGroup, kHarmonicGeneratorGroup, kHarmonicTableGroup, kGroups };
  // The shape position of a fresh generator ("Sine").
  static constexpr double kDefaultShape = 5.0;
  // The fixed indices the editors use.
  enum : int32_t { kTriangle = 1, kSine = 5, kRectangle = 11, kSaw = 13 };
  enum : int32_t { kNormal = 0, kHarmonicsMode = 1 };

  // One copy of the shape settings (the edited or the active block).
  struct ShapeSettings {
    ShapeSettings();
    double Shape;          // "value": the shape position 0..15
    double EnvelopeDepth;
    double StepDepth;
    double Smoothness;     // 0..1
    double Depth;          // custom sample share ("CustomSample" "Depth")
    double Phase;
    double Skew;
    double FullSkew;
    double Halve;
    double Harmonic[kShapeHarmonics];       // "Harmonic2".."Harmonic8"
    double HarmonicPhase[kShapeHarmonics];  // "HarmonicPhase2".."HarmonicPhase8"
    double StepValues[kSteps];              // +1, -1, +1 ... by default
    bool PostEnable;
    bool PostWrap;
    double PostScale;
    double PostAdd;
  };

  // Builds the shared tables on first use, then a generator holding the defaults and a
  // rendered Sine. Allocates.
  ZSignalGenerator();
  ~ZSignalGenerator() override;
  ZSignalGenerator(const ZSignalGenerator&) = delete;
  ZSignalGenerator& operator=(const ZSignalGenerator&) = delete;

  // ---- Object and wavetable (ZSignalGenerator.cpp) ----

  // Mode 0 and every shape, harmonic and sample setting back to its default (both
  // blocks, both records, a new Seed); with `regenerate`, then CopySettingsBlock and
  // Regenerate. Normalize, Invert, Interpolate10, Assignable, InterpolateShapeChanges and
  // the owner stay.
  void SetDefaults(bool regenerate = false);
  // The envelope, custom sample, step and transform data back to their defaults.
  void ResetShapeData();
  // The default drawn curve: (0, 0), (0.25, 1), (0.75, -1), (1, 0).
  void ResetEnvelope();
  // The edited block and harmonic record over the active ones, under the generator's
  // lock (waits).
  void CopySettingsBlock();
  // Renders the active settings into the table not being read and publishes it, under
  // the generator's lock (waits; "Could not acquire lock." when it cannot), then appends
  // a payload to WavetableChangedEvent.
  void Regenerate();
  // The owner's audio-thread path: when RegenerateRequest is set and the lock is free,
  // clears the request, makes the edits active and regenerates. The changed event
  // coalesces and is only tried: while the event lock is busy (or the GUI queue would have
  // to grow) it waits for a later call, which posts it first. Busy or not requested:
  // false, the old table stays and the request too.
  bool RegenerateIfPending();
  // Warms every pool a regeneration uses (scratch blocks, FFT work, the smoothing
  // filter's largest kernel), so that RegenerateIfPending allocates nothing afterwards.
  // Set-up thread.
  void PrepareForProcessing();
  // Points the generator's lock and those of its three curves at `lock` (null: the
  // generator's own lock again).
  void SetLock(ZLockable* lock);
  ZLockable* GetLock() const { return lock_; }

  // T[0] .. T[8191] of the published table; T[-1], T[8192] and T[8193] are its guards.
  const float* Table() const { return table_.load(std::memory_order_acquire); }
  // The table at `phase` periods: x = phase x position scale, i = trunc(x) wrapped into
  // the table (a floor remainder, so negative phases stay inside), T[i] + (T[i + 1] -
  // T[i]) x frac in single precision. NaN and phases beyond 2^52 table points read T[0].
  double GetValue(double phase) const {
    const float* t = table_.load(std::memory_order_acquire);
    const double scaled = phase * positionScale_;
    const double x = std::fabs(scaled) < 4.0e15 ? scaled : 0.0;
    const int64_t whole = int64_t(x);
    const int32_t i = int32_t(whole & (kTableSize - 1));
    const float f = float(x - double(whole));
    return double(t[i] + (t[i + 1] - t[i]) * f);
  }
  double GetPositionScale() const { return positionScale_; }
  double GetInverseScale() const { return inverseScale_; }
  double GetMorphFraction() const { return morphFraction_; }

  // The edited settings rendered into `out` (8192 values, no guards, no events); the
  // Harmonics mode recomputes the edited record first when the spectrum is dirty.
  void RenderPreview(float* out);

  // The text of a shape position 0..15: "Sine", or "70% Sine, 30% Harmonics".
  static ZString DescribeShapePosition(double position);
  // The name of built-in entry 0..52 (empty outside).
  static const char* ShapeName(int32_t index);
  // The names of the 37 step shapes (entries 16..52), in step-type order.
  static const char* const* StepShapeNames();
  // Built-in entry 0..52: 8192 values below 16, else 1024; null outside.
  static const float* BuiltInTable(int32_t index);

  // Subscriber of the preset component's preset-changed event.
  void OnPresetChanged(const ZPresetChangedEvent& event);

  // ZPresetObject: SavePreset runs the base, then Store (save); LoadPreset runs Store
  // (load); PresetLoaded, in the Harmonics mode, randomises, recomputes and copies.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;
  void PresetLoaded() override;

  // ---- Normal rendering and shape operations (ZSignalGeneratorRender.cpp) ----

  // Renders the Normal mode of `block` into `out` (8192 values); writes the limited shape
  // position back and a custom Depth of 0 while no sample is present. Builds its own
  // curve forms and smoothing kernel (allocates), so it may run beside a regeneration.
  void RenderShape(float* out, ShapeSettings& block);
  // The step layer alone, its values times `scale`.
  void RenderSteps(const ShapeSettings& block, float* out, double scale);

  // ---- Harmonics (ZSignalGeneratorHarmonics.cpp) ----

  // Synthesises `record` into `out` (8192 values), its transform's work block borrowed.
  void RenderHarmonics(float* out, const ZHarmonicSettings& record) { RenderHarmonicsWith(out, record, nullptr); }
  // Recomputes the record's spectrum from its settings, the Seed and the sample spectrum,
  // then post-processes it; under the generator's lock.
  void ComputeHarmonics(ZHarmonicSettings& record);
  // Analyses a period into 256 magnitudes and phases, then mode 1, Count 256, the edits
  // made active and a regeneration.
  void AnalyzeShape(const float* period, float* magnitudes, float* phases);
  // In the Normal mode: the current table analysed into the edited record, mode 1.
  void ConvertToHarmonics();
  // Moves the edited record's settings by `amount` (1: new random settings and Seed).
  void RandomizeHarmonics(double amount);

  // ---- Custom sample and sample analysis (ZSignalGeneratorSample.cpp) ----

  // Channel 0 of `buffer` (resampled in place to 8192 frames) becomes the custom sample,
  // scaled to peak 1 when louder. Throws "The specified sample is empty.".
  void SetCustomSample(ZSampleBuffer& buffer);
  void ClearCustomSample();
  // Analyses LoadedSample: pitch, periods averaged into one, its spectrum; the outcome
  // is AnalysisMessage. Holds the generator's lock throughout (waits).
  void AnalyzeSample();
  // The analyzer's pitch window for a sample rate: about 85 ms as a power of two (4096
  // at 44100 and 48000 Hz); 0 when the rate allows none.
  static int32_t AnalysisWindowSize(double rate);
  // The first n values of `v` stretched in place over 8192 (n <= 8192 or v holds n).
  static void StretchPeriodLinear(float* v, int32_t n);
  // 8192 Catmull-Rom reads of the period `s` (n values, wrapping) at i x step.
  static void ResamplePeriodCubic(const float* s, int32_t n, double step, float* out);

  // ---- Settings (ZSignalGeneratorStore.cpp) ----

  // Saves or loads every setting; a load ends with both copies active and a regeneration.
  void Store(const ZXMLStoreContext& context);
  // The "Operations" child (shape operations and custom sample), then edited -> active.
  void StoreOperations(const ZXMLStoreContext& context);
  // "Count" and the spectrum ("Magnitudes", "Phases") of the edited record.
  void StoreHarmonicSpectrum(const ZXMLStoreContext& context);
  // The harmonics generator, sample and post-processor settings.
  void StoreHarmonicsGenerator(const ZXMLStoreContext& context);

  // ---- Fields ----

  // Process-wide: the shape displays show the running position (stored by every
  // generator as "ShowHighlightPosition").
  static inline std::atomic<bool> ShowHighlightPosition{true};

  ShapeSettings Active;    // rendered by Regenerate
  ShapeSettings Settings;  // edited
  ZHarmonicSettings ActiveHarmonics;
  ZHarmonicSettings Harmonics;  // edited

  bool Normalize = true;
  bool Invert = false;
  bool Changed = false;  // cleared by every regeneration
  int32_t Mode = kNormal;
  bool InterpolateShapeChanges = true;
  bool Interpolate10 = true;
  bool Assignable = true;
  void* Owner = nullptr;
  // The read position the host last reported (-1: none).
  double Position = -1.0;
  // Regeneration pending (owners regenerate when they find it set) and spectrum dirty
  // (the active record is recomputed before the next Harmonics rendering); bytes that
  // the parameters and owners read and write atomically.
  uint8_t RegenerateRequest = 0;
  uint8_t SpectrumDirty = 0;

  ZPointArray Envelope;
  ZPointArray Transform;
  ZPointArray AmplitudeTransform;
  bool TransformEnable = false;
  bool AmplitudeTransformEnable = false;
  double Fundamental = 1.0;

  bool CustomSamplePresent = false;
  float CustomSample[kTableSize];

  int32_t StepItemCount = 8;
  int32_t StepTypes[kSteps];
  bool StepBaseLowest = true;
  int32_t StepQuantization = 1;

  int32_t Count = 32;
  uint64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1.0;
  int32_t DetectionMode = 2;
  ZString SampleFilePath;
  bool SampleAvailable = false;
  ZSampleBuffer LoadedSample;
  ZSampleBuffer PeriodBuffer;
  float SampleMagnitudes[kHarmonics];
  float SamplePhases[kHarmonics];
  ZString AnalysisMessage;

  ZPresetComponent Presets;
  // The editor panels' and hosts' events, the settings-changed event (the 35th) and the
  // wavetable-changed event (the 36th). PositionEvent is the panels' first.
  ZEventT<ZSignalGeneratorEvent> PanelEvents[kPanelEvents];
  ZEventT<ZSignalGeneratorEvent>& PositionEvent = PanelEvents[0];
  ZEventT<ZSignalGeneratorEvent> ChangeEvent;
  ZEventT<ZSignalGeneratorEvent> WavetableChangedEvent;
  // A shape harmonic's level or phase knob of the editor panels changed (harmonic 0 is
  // the second partial).
  ZEventT<ZHarmonicKnobEvent> HarmonicLevelEvent;
  ZEventT<ZHarmonicKnobEvent> HarmonicPhaseEvent;
  // One item changed in an editor: a step's value or shape, a harmonic-table level or
  // phase. Fired on the GUI thread.
  ZEventT<ZSignalGeneratorItemEvent> StepValueEvent;
  ZEventT<ZSignalGeneratorItemEvent> StepShapeEvent;
  ZEventT<ZSignalGeneratorItemEvent> TableLevelEvent;
  ZEventT<ZSignalGeneratorItemEvent> TablePhaseEvent;
  // A setting of the group changed (SettingsGroup order); the owner's parameters relay
  // their deferred changes here, so a listener hears of a group once.
  ZEventT<ZSignalGeneratorEvent> GroupEvents[kGroups];

private:
  // How a regeneration tells WavetableChangedEvent: every payload stored, coalesced, or
  // the audio thread's post that neither waits nor allocates (turned away, it is made at
  // the next RegenerateIfPending).
  enum class Post { kAppend, kCoalesce, kTry };
  // Renders the active copy into the back table and publishes it; the lock is held.
  void RegenerateLocked(Post post);
  // The due post of the audio thread's regeneration, if any.
  void PostWavetableChange();
  void CopySettingsUnlocked();
  void PostSettingsChanged();
  float* BackTable();
  // What a Normal rendering builds from the generator's curves and Smoothness, and its
  // work block of 3 x kTableSize (null: borrowed from the scratch pool).
  struct RenderTools {
    ZPointArrayEvaluator& envelope;
    ZPointArrayEvaluator& transform;
    ZPointArrayEvaluator& amplitude;
    ZSmoothingFilter& smoothing;
    float* work;
  };
  // Normal-mode stages (ZSignalGeneratorRender.cpp).
  void RenderShapeWith(float* out, ShapeSettings& block, RenderTools& tools);
  // RenderHarmonics with the transform's work block of FFTWorkBytes() (null: borrowed).
  void RenderHarmonicsWith(float* out, const ZHarmonicSettings& record, float* fftWork);
  // Makes the regeneration's own work block (allocates once); the lock is held.
  void ReserveRegenerationWork();
  void RenderStepLayer(const ShapeSettings& block, float* out, double scale) const;
  void ApplyOperations(float* w, float* c, float* a, const ShapeSettings& block, RenderTools& tools) const;
  // Harmonics post-processing, continuing the record's random sequence.
  static void PostProcessHarmonics(ZHarmonicSettings& record, uint64_t& state);

  std::atomic<const float*> table_{nullptr};
  // A regeneration of the audio thread's path whose changed event is still to be posted.
  std::atomic<bool> wavetablePostDue_{false};
  double positionScale_ = 8192.0;
  double inverseScale_ = 1.0;
  double morphFraction_ = 0.0;
  double scaleP_ = 1.0, scaleQ_ = 1.0;
  ZLockable* lock_;
  ZReadWriteLock ownLock_;
  // The regeneration's tools (used under the generator's lock only), kept so that an
  // unchanged curve or Smoothness is not rebuilt.
  ZSmoothingFilter smoothing_;
  ZPointArrayEvaluator envelopeCurve_;
  ZPointArrayEvaluator transformCurve_;
  ZPointArrayEvaluator amplitudeCurve_;
  // The regeneration's work block (under the generator's lock only): its own, so that a
  // regeneration on the audio thread borrows nothing another thread may be holding. One
  // block serves both modes: the Normal mode's 3 x kTableSize, or the Harmonics mode's
  // transform work.
  ZAlignedArray<float> regenerationWork_;
  float tables_[2][kTableSize + 3];
};
