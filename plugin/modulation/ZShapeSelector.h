// ZShapeSelector.h
//
// A modulator's shape block: the four parameters that pick and shape the waveform of its
// signal generator ("Shape", "Custom morph", "Step sequencer", "Smoothness") and, while
// the generator's settings are to be exposed ("Assignable" on, or the process-wide "ACM"
// option), the generator's automation (ZGeneratorAutomation): 32 step values and
// shapes, the shape transformations, three point-curve automations, 7 harmonic levels
// and phases, the post-processing values, the harmonic generator's settings and the 64
// float harmonic levels and phases, each bound to the generator so that a host change
// renders it again.
//
//   ZShapeSelector shape;
//   shape.Setup(&plugin, &generator);         // binds the four, builds the set if needed
//   generator.Assignable = false;
//   shape.UpdateAutomation();                 // the set goes
//
// Set-up and UpdateAutomation allocate and run on the thread that builds or edits the
// plug-in, never on the audio thread.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEventReceiver.h"
#include "plugin/modulation/ZGeneratorParameterKinds.h"
#include "plugin/modulation/ZParameterFloat.h"
#include "plugin/modulation/ZParameterShape.h"
#include "plugin/modulation/ZShapeAutomation.h"
#include "plugin/modulation/ZSignalGenerator.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterSelector.h"
#include "plugin/parameters/ZParameterSwitch.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZAudioPlugin;
class ZAudioPluginBase;
class ZParameterBase;
class ZParameterGroup;
class ZSignalGenerator;

// The generator parameters of a shape block (its "generator set"), members in
// construction order.
class ZGeneratorAutomation {
public:
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kTransformations = 5;
  static constexpr int32_t kAutomations = 3;
  static constexpr int32_t kFewHarmonics = 7;
  static constexpr int32_t kPostValues = 2;
  static constexpr int32_t kGeneratorValues = 10;
  static constexpr int32_t kHarmonics = 64;

  // A generator setting built with its range.
  template <int Min, int Max, class Kind = ZGeneratorSettingParameter>
  class Percent : public Kind {
  public:
    Percent() : Kind(double(Min), double(Max)) {}
  };
  using Bipolar = Percent<-1, 1>;
  using Unipolar = Percent<0, 1>;
  using HarmonicsSetting = Percent<-1, 1, ZGeneratorHarmonicsParameter>;

  // Builds every member and, with a generator, names them and binds them to its edited
  // settings ("Value 1".."Value 32", "Shape 1".."Shape 32", the transformations,
  // "Invert", the levels, phases and post-processing values; the 64 float "Level n" and
  // "Phase n"). Nothing is added to a parameter group.
  explicit ZGeneratorAutomation(ZSignalGenerator* generator = nullptr);
  // Members go in exact reverse order.
  ~ZGeneratorAutomation();
  ZGeneratorAutomation(const ZGeneratorAutomation&) = delete;
  ZGeneratorAutomation& operator=(const ZGeneratorAutomation&) = delete;

  // The relays of the members' deferred changes into the generator's group events (step
  // sequence, shape settings, harmonic generator, harmonic table); first, so they go
  // last.
  ZGeneratorGroupRelay Relays[4];
  Bipolar StepValues[kSteps];
  ZGeneratorStepShapeParameter StepShapes[kSteps];
  // Phase, Skew, Full skew, Halve (-1..1), Custom sample (0..1).
  Bipolar Transformations[kTransformations];
  ZGeneratorSwitchParameter Invert;
  // The point sets of the custom shape, the shape transformation and the amplitude
  // transformation (order 90000, items while their curve is assignable).
  ZGeneratorShapeAutomation Automations[kAutomations];
  Bipolar Levels[kFewHarmonics];
  Unipolar Phases[kFewHarmonics];
  // Scale (0..10), Offset (-1..1).
  Bipolar PostValues[kPostValues];
  // The harmonic generator's and post-processor's settings: Harmonicity, Slope (-1..1),
  // Fullness, Fundamental minimum, Sample ratio, Sharpen (-1..1), Noise, Clean, Compress,
  // Harmonize.
  HarmonicsSetting GeneratorValues[kGeneratorValues];
  ZGeneratorTableParameter HarmonicLevels[kHarmonics];
  ZGeneratorTableParameter HarmonicPhases[kHarmonics];
};

class ZShapeSelector : public ZEventReceiver {
public:
  // Option bits: the generator and post-processor values and the 64 harmonics; the point
  // curves in the parameter table; the point curves host-visible; the shape harmonics and
  // the post-processing pair host-visible.
  enum : uint8_t { kPostValues = 0x1, kPointCurves = 0x2, kPointCurvesPublished = 0x4, kShapeValuesPublished = 0x8 };
  // Section flags, copied from the product's options at set-up.
  enum Section { kStepSequencer, kCustomShape, kTransformations, kShapeHarmonics, kHarmonics, kSections };

  // One parameter of the generator set as the block enters it into a parameter table:
  // its group word (null: the block's own group), its order number before the block's
  // floor (kPointOrder: a point item, whose set's number stands as it is) and whether
  // hosts see it.
  struct GeneratorEntry {
    ZParameterBase* parameter;
    const char* section;
    int32_t order;
    bool published;
  };

  // The entry order of a point item: its set's own number stands.
  static constexpr int32_t kPointOrder = -1;

  // The four parameters built unbound ("Shape" 5, the three percentages 0 in 0..1),
  // no step sequence, no generator set, the low four option bits set.
  ZShapeSelector();
  // Deletes the generator set and the step sequence when present, then the four
  // parameters in reverse order.
  ~ZShapeSelector() override;
  ZShapeSelector(const ZShapeSelector&) = delete;
  ZShapeSelector& operator=(const ZShapeSelector&) = delete;

  // Registers the four parameters with `owner` under their names (empty keys), binds
  // them to the generator's edited settings, then runs UpdateAutomation. Allocates.
  void Setup(ZParameterGroup* owner, ZSignalGenerator* generator);
  // Creates the generator set when the generator's "Assignable" or the process-wide
  // "ACM" option asks for it and it is missing (its members take their order numbers,
  // never below SetupNumber); deletes it when neither asks. False only when the set
  // neither exists nor is needed.
  bool UpdateAutomation();
  // An item edited in the generator's editors (step value or shape, shape harmonic's
  // level or phase): its parameter reports the change to the host and the GUI. Nothing
  // without a set or for an index outside the array.
  void OnStepValueChanged(const ZSignalGeneratorItemEvent& info);
  void OnStepShapeChanged(const ZSignalGeneratorItemEvent& info);
  void OnShapeLevelChanged(const ZHarmonicKnobEvent& info);
  void OnShapePhaseChanged(const ZHarmonicKnobEvent& info);
  // The generator's harmonic-table entries: a changed entry of the 64 exposed ones tells
  // its parameter; any other (or every one without a set) goes straight into the
  // working table and asks for a render.
  void OnHarmonicLevelChanged(const ZSignalGeneratorItemEvent& info);
  void OnHarmonicPhaseChanged(const ZSignalGeneratorItemEvent& info);
  bool IsAutomationNeeded() const;

  // Enters the four parameters into the plug-in's table under GroupText and, when the
  // generator set exists, its parameters under GroupText and the section groups ("Step
  // sequencer", "Transformations", "Custom shape", ...), as the section flags and option
  // bits ask. Order numbers are never below SetupNumber. Allocates; table-building
  // thread.
  void RegisterParameters(ZAudioPluginBase& plugin);
  // The generator set's parameters in table order, as RegisterParameters enters them
  // (empty without a set).
  std::vector<GeneratorEntry> GetGeneratorEntries() const;
  // While the generator is assignable: clears "Assignable" unless `root` reports one of
  // the set's parameters as controlled (asking up to the first that is). The set itself
  // goes with the next UpdateAutomation. Table-building thread.
  void ReleaseUnusedAutomation(ZAudioPlugin* root);

  // The base order number the owner's set-up gives.
  int32_t SetupNumber = 0;
  ZParameterGroup* Owner = nullptr;
  ZSignalGenerator* Generator = nullptr;
  // Sections the owner's configuration exposes (Section order): step sequence, first
  // point curve, second (and third) point curve, 7 harmonics, 64 harmonics.
  uint8_t SectionFlags[kSections] = {};
  ZString GroupText;
  uint8_t Options = 0x0F;
  // Host visibility of the four main parameters and of the generator set (the set's
  // further bits are in Options; "Custom sample" is never host-visible).
  bool MainPublished = true;
  bool AutomationPublished = true;
  // Relays the four main parameters' deferred changes into the generator's main group
  // event; before them, so it goes after them.
  ZGeneratorGroupRelay MainRelay;
  ZParameterGeneratorShape ShapeParameter;
  ZParameterGeneratorPercent CustomMorph;
  ZParameterGeneratorPercent StepSequencer;
  ZParameterGeneratorPercent Smoothness;
  // The step sequence: the generator's step values and shapes, created on demand.
  struct StepEntries {
    double Values[ZSignalGenerator::kSteps] = {};
    int32_t Shapes[ZSignalGenerator::kSteps] = {};
  };
  std::unique_ptr<StepEntries> StepSequence;
  std::unique_ptr<ZGeneratorAutomation> Automation;
  uint8_t Constructed = 0;
};
