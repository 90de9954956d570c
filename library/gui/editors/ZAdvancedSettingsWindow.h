// ZAdvancedSettingsWindow.h
//
// The signal generator editor's window of the less common settings, bound to the edited
// block of its generator: the output switches ("Settings"), the custom sample, the shape
// transformations, harmonics 1 to 8 with their phases, the post-processing and the two
// transformation curves ("Transformations", collapsed while both are off). Switches apply
// at once; every change also reaches the window's change event (the editor regenerates
// from it, or defers to a shape block) and the generator's per-setting events. Presets of
// type "ZOscillator_AdvancedSettings" through the editor's host.
//
//   auto* window = new ZAdvancedSettingsWindow(&editor->GetGenerator(), editor);
//   window->changeEvent.Subscribe(editor, &ZSignalGeneratorEditor::ApplyChange);
//   window->ShowWindow();
//
// GUI thread. The generator and the editor outlive the window.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZGeneratorEventForwarder.h"
#include "library/gui/editors/ZGeneratorPanelActions.h"
#include "library/gui/editors/ZSignalGeneratorEditorHost.h"

#include <memory>
#include <vector>

class ZButton;
class ZCheckBox;
class ZEnvelopeEditor;
class ZKnob;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
class ZValueButton;
struct ZClickEventInfo;
struct ZSubControlEventInfo;

class ZAdvancedSettingsWindow : public ZControl {
public:
  ZAdvancedSettingsWindow(ZSignalGenerator* generator, ZSignalGeneratorEditor* editor);
  ~ZAdvancedSettingsWindow() override;

  // The base's name prompt, then the generator's operation settings; the base's result.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent, const ZString& name) override;
  // The operation settings read and applied, the sample controls enabled, refreshed.
  bool LoadPreset(ZXMLNode& preset, ZControl* parentControl) override;

  // The check boxes, "Fundamental", "Wrap", the enable switches, the curves: applied at once.
  void OnSwitchChanged(const ZControlEventInfo& info);
  void OnLoadSample(const ZClickEventInfo& info);
  void OnClearSample(const ZClickEventInfo& info);
  // A harmonic level (even tag) or phase (odd tag) button: the generator's event for the
  // harmonic index tag / 2 (0..6 for harmonics 2..8).
  void OnHarmonicChanged(const ZControlEventInfo& info);

  ZSignalGenerator* GetGenerator() const { return generator_; }
  ZGeneratorPanelActions& GetActions() { return actions_; }
  // The tag of a harmonic button (2 (n - 2) for the level of harmonic n, + 1 its phase).
  static int32_t TagOf(const ZControl* control);

  ZPanel* settingsGroup = nullptr;
  ZPanel* sampleGroup = nullptr;
  ZPanel* shapeGroup = nullptr;
  ZPanel* harmonicsGroup = nullptr;
  ZPanel* postGroup = nullptr;
  ZPanel* transformations = nullptr;
  std::vector<ZCheckBox*> checkBoxes;
  ZKnob* depthKnob = nullptr;
  ZButton* loadButton = nullptr;
  ZButton* clearButton = nullptr;
  ZKnob* shapeKnobs[4] = {};
  ZValueButton* fundamentalButton = nullptr;
  ZValueButton* levelButtons[7] = {};
  ZValueButton* phaseButtons[7] = {};
  ZKnob* offsetKnob = nullptr;
  ZKnob* scaleKnob = nullptr;
  ZEnvelopeEditor* shapeTransform = nullptr;
  ZEnvelopeEditor* amplitudeTransform = nullptr;

private:
  // Passes a control's change on to the window's own change event.
  struct Relay : ZEventReceiver {
    ZControl* window = nullptr;
    void OnControl(const ZControlEventInfo& info);
  };
  void BuildSettings(ZControl* column);
  void BuildCustomSample(ZControl* column);
  void BuildShape(ZControl* column);
  void BuildHarmonics(ZControl* column);
  void BuildPostProcessing(ZControl* column);
  void BuildTransformations();
  ZPanel* AddGroup(ZControl* column, const char* id, const char* caption, int32_t columns, const char* help);
  ZValueBase* MakeValue(ZSignalGeneratorEditorHost::RangeKind kind, double* target, double minimum, double maximum,
                        double defaultValue);
  ZKnob* AddKnob(ZControl* group, const char* id, const char* caption, ZValueBase* value, int32_t event,
                 const char* help);
  // The change reaches the window's change event and, when event >= 0, the generator's.
  void Follow(ZControl* control, int32_t event);
  void FollowSwitch(ZSubControlEventInfo const& info);
  void OnPositionSwitch(const ZControlEventInfo& info);
  void OnCurveChanged(const ZControlEventInfo& info);
  void UpdateSampleControls();
  void OnGeneratorChanged(const ZSignalGeneratorEvent&) { Invalidate(); }

  ZSignalGenerator* generator_;
  ZSignalGeneratorEditor* editor_;
  ZGeneratorPanelActions actions_;
  Relay relay_;
  std::vector<std::unique_ptr<ZGeneratorEventForwarder>> forwarders_;
  // The check boxes' bytes (the generator keeps bools) and the process-wide position flag's.
  uint8_t bytes_[8] = {};
  std::unique_ptr<ZSignalGeneratorEditorHost::WindowPresets> presets_;
};
