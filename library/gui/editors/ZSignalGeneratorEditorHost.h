// ZSignalGeneratorEditorHost.h
//
// What the signal generator editor takes from the layers above the toolkit: the value
// objects its knobs and its harmonic count button edit (the plug-in's value family), the
// generator's preset manager with its buttons, and the parameters of a modulator's shape
// block. The layer that registers the editor's GUI element installs the factory; an
// editor made without a host has no knobs and no preset buttons.
//
//   ZSignalGeneratorEditorHost::SetFactory(&MakeProductHost);
//   auto* editor = new ZSignalGeneratorEditor(parent, ZString("Shape"));
//
// GUI thread.
#pragma once

#include <cstdint>
#include <memory>

class ZControl;
class ZCustomShapeEditor;
class ZString;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
class ZValueBase;

class ZSignalGeneratorEditorHost {
public:
  // The value kinds of the Normal page: the shape position (0..15, step 0.01, maximum
  // step 0.1, default 5, its text naming the mix) and a percentage (0..1, step 0.00025,
  // maximum step 0.0025, default 0).
  enum ValueKind : int32_t { kShapeValue = 0, kPercentValue = 1 };

  virtual ~ZSignalGeneratorEditorHost() = default;

  // A value with the id "value" whose number is `target`; the caller owns it.
  virtual ZValueBase* MakeValue(ValueKind kind, double* target) = 0;
  // The harmonic count (1..256, step 1, maximum step 10, default 32) over `target`.
  virtual ZValueBase* MakeCountValue(int32_t* target) = 0;
  // Places the generator's random, preset bar and clipboard buttons on the editor, and
  // calls the editor's OnPresetLoaded whenever presets were loaded into the generator.
  virtual void CreatePresetControls(ZSignalGeneratorEditor& editor) = 0;
  // The "Presets" and "Randomize" buttons of the pages.
  virtual void OnPresetButtonClick(ZControl* button) = 0;
  // The preset bar shows the generator's current preset again (the editor's geometry
  // pass asks); nothing without presets.
  virtual void UpdatePresetDisplay() {}
  virtual int32_t GenerateRandomSettings() = 0;
  // Whether the product has the generator's advanced-settings window: the editor shows its
  // "Advanced" button only then.
  virtual bool HasAdvancedSettings() const { return false; }
  // A new advanced-settings window (a top-level window with a change event) for the
  // editor's generator; the editor owns it. Null: none.
  virtual ZControl* MakeAdvancedSettings(ZSignalGeneratorEditor& /*editor*/) { return nullptr; }
  // The custom shape window's own presets ("ZOscillatorCustomShape").
  virtual void SetCustomShapePresets(ZCustomShapeEditor& /*window*/) {}
  // With the generator inside a shape block: knob 0 to 3 (Shape, Custom, Step, Smooth)
  // attached to the block's parameter of that number, its enabled and visible states
  // applied at once.
  virtual void AttachShapeParameter(int32_t /*index*/, ZControl* /*knob*/) {}

  // The tool windows' values over a generator double: a percentage or a phase (degrees
  // and percent, typed in degrees) over minimum..maximum with its default, or a count on
  // a square law shown as "{0.1}x" (the harmonics analysis' averaging); null without the
  // value family.
  enum RangeKind : int32_t { kPercentRange = 0, kPhaseRange = 1, kAveragingRange = 2 };
  virtual ZValueBase* MakeRangeValue(RangeKind /*kind*/, double* /*target*/, double /*minimum*/,
                                     double /*maximum*/, double /*defaultValue*/) {
    return nullptr;
  }
  // An enumeration over an int32: the names in order (borrowed; they outlive the value).
  virtual ZValueBase* MakeChoiceValue(int32_t* /*target*/, const char* const* /*names*/, int32_t /*count*/) {
    return nullptr;
  }
  // A tool window's own presets of `type` (random button, preset bar, clipboard buttons),
  // the window being their object; they live as long as the result. Null: none.
  class WindowPresets {
  public:
    virtual ~WindowPresets() = default;
  };
  virtual std::unique_ptr<WindowPresets> AttachWindowPresets(ZControl& /*window*/, const ZString& /*type*/) {
    return nullptr;
  }

  using Factory = std::unique_ptr<ZSignalGeneratorEditorHost> (*)(ZSignalGenerator& generator);
  // The previous factory is returned.
  static Factory SetFactory(Factory factory);
  static std::unique_ptr<ZSignalGeneratorEditorHost> Make(ZSignalGenerator& generator);
};
