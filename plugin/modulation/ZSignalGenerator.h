// ZSignalGenerator.h
//
// The modulator's shape generator, as far as the shape parameters and the modulator use
// it: the shape settings in two copies (the edited block the parameters write and the
// active block the wavetable is built from), the "Assignable" switch that keeps the shape
// block's generator parameters, the regenerate request flag with the flag after it, the
// change and position events, and the 8192-point wavetable with its guard points. The
// full generator (shape morphs, step sequences, harmonics, shape operations) replaces
// this one; until then Regenerate builds one sine period.
//
//   ZSignalGenerator generator;
//   generator.Settings.Morph = 0.5;          // edited
//   generator.CopySettingsBlock();           // active from now on
//   generator.Regenerate();
//   float x = generator.Table()[2048];       // 1
//
// Settings are written by parameters on host and GUI threads and read by Regenerate;
// Regenerate writes the table, which the audio thread reads. Nothing here locks or
// allocates after construction.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/io/xml/ZXMLKeptElement.h"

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

class ZSignalGenerator : public ZEventReceiver {
public:
  static constexpr int32_t kTableSize = 8192;
  static constexpr int32_t kShapeCount = 16;
  static constexpr int32_t kSteps = 64;
  static constexpr int32_t kHarmonics = 64;
  static constexpr int32_t kFewHarmonics = 7;
  static constexpr int32_t kTransformations = 5;
  static constexpr int32_t kPostValues = 12;
  // The shape position of a fresh generator ("Sine").
  static constexpr double kDefaultShape = 5.0;

  // One copy of the shape settings.
  struct ShapeSettings {
    double Shape = kDefaultShape;
    double Morph = 0.0;
    double StepSequencer = 0.0;
    double Smoothness = 0.0;
    double StepValues[kSteps] = {};
    int32_t StepShapes[kSteps] = {};
    // Phase, skew, full skew, halve, custom sample.
    double Transformations[kTransformations] = {};
    bool Invert = false;
    double Levels[kFewHarmonics] = {};
    double Phases[kFewHarmonics] = {};
    // Scale, offset, harmonicity, slope, fullness, fundamental minimum, sample ratio,
    // sharpen, noise, clean, compress, harmonize.
    double Post[kPostValues] = {1.0};
    float HarmonicLevels[kHarmonics] = {};
    float HarmonicPhases[kHarmonics] = {};
  };

  ZSignalGenerator();
  ~ZSignalGenerator() override;
  ZSignalGenerator(const ZSignalGenerator&) = delete;
  ZSignalGenerator& operator=(const ZSignalGenerator&) = delete;

  // The edited settings become the active ones.
  void CopySettingsBlock() { Active = Settings; }
  // The edited settings back to a fresh generator's (the active ones stay until the next
  // CopySettingsBlock).
  void SetDefaults() { Settings = ShapeSettings(); }
  // Builds the table from the active settings, then its guard points (periodic: T[-1] =
  // T[8191], T[8192] = T[0], T[8193] = T[1]), and clears the regenerate request.
  void Regenerate();

  // T[0] .. T[8191]; T[-1], T[8192] and T[8193] are the guard points.
  const float* Table() const { return table_ + 1; }
  // The table at a phase in cycles: x = 8192 phase, the point floor(x) modulo 8192 and
  // the next one, mixed by the fraction in single precision (NaN and phases beyond
  // 2^40 cycles read point 0). Any thread; reads the table only.
  double GetValue(double phase) const {
    const double x = phase * double(kTableSize);
    if (!(x > -9.0e15 && x < 9.0e15)) return double(table_[1]);
    const double whole = std::floor(x);
    const int32_t i = int32_t(int64_t(whole) & (kTableSize - 1));
    const float* t = table_ + 1;
    return double(t[i] + (t[i + 1] - t[i]) * float(x - whole));
  }

  // The text of a shape position 0..15: the shape's name when the position is whole
  // after rounding to 1/100, else the two neighbours' shares ("70% Sine, 30% Harmonics").
  static ZString DescribeShapePosition(double position);
  // The name of periodic shape 0..15 (empty outside).
  static const char* ShapeName(int32_t index);
  // The names of the step shapes (the one-shot tables), in step-type order.
  static constexpr int32_t kStepShapeCount = 37;
  static const char* const kStepShapeNames[kStepShapeCount];

  ShapeSettings Settings;
  ShapeSettings Active;
  // While on, the shape block keeps its generator parameters (stored as "Assignable", 1
  // when absent).
  bool Assignable = true;
  // Set by the shape parameters; the generator rebuilds its table when it sees it.
  uint8_t RegenerateRequest = 0;
  // Cleared together with a new request.
  uint8_t RegenerateFollow = 0;
  // Cleared by the modulator's set-up.
  uint8_t SetupFlag = 1;
  // The position the editor highlights (-1: none).
  double Position = 0.0;
  // Owners that render from the table smooth the jump a regenerated table makes (on
  // after construction).
  bool JumpSmoothing = true;
  // Process-wide: the shape displays show the running position (on at start).
  static inline std::atomic<bool> ShowHighlightPosition{true};
  ZEventT<ZSignalGeneratorEvent> ChangeEvent;
  ZEventT<ZSignalGeneratorEvent> PositionEvent;

  // The shape's stored element: "Assignable" (written only when off, on when missing)
  // is the generator's own; everything else is kept as read and written back unchanged
  // until the full generator reads its settings from it. Allocates; set-up thread.
  void Store(const ZXMLStoreContext& context);
  ZXMLKeptElement StoredElement;

private:
  float table_[kTableSize + 3];
};
