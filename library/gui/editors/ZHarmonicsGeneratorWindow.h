// ZHarmonicsGeneratorWindow.h
//
// The signal generator editor's harmonics generator window (Harmonics mode): the
// generator's timbre settings and random seed ("Generator"), the post-processor of the
// harmonics ("PostProcessor") and the sample analyzer ("SampleAnalyzer": the share of the
// analysed harmonics, the averaging, the detection mode, the file, the analysis log and
// the sample and period graphs). The analyzer's controls show only with a loaded sample;
// "Sample ratio" also while the generator holds analysed harmonics. Every change reaches
// the editor (regenerated, its change event fired) and the generator's per-setting
// events; presets of type "ZOscillator_HarmonicGenerator" through the editor's host.
//
//   auto* window = new ZHarmonicsGeneratorWindow(&editor->GetGenerator(), editor);
//   window->ShowWindow();                    // created hidden
//
// GUI thread. The generator and the editor outlive the window.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZGeneratorEventForwarder.h"
#include "library/gui/editors/ZGeneratorPanelActions.h"
#include "library/gui/editors/ZGraphPositionMarker.h"
#include "library/gui/editors/ZSampleGraph.h"
#include "library/gui/editors/ZSignalGeneratorEditorHost.h"

#include <memory>
#include <vector>

class ZButton;
class ZEdit;
class ZGraphEditor;
class ZKnob;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorEditor;
class ZSwitcher;
struct ZClickEventInfo;

class ZHarmonicsGeneratorWindow : public ZControl {
public:
  // The detection modes, in their order.
  static const char* const kDetectionModes[3];

  ZHarmonicsGeneratorWindow(ZSignalGenerator* generator, ZSignalGeneratorEditor* editor);
  ~ZHarmonicsGeneratorWindow() override;

  // The base's name prompt, then the harmonics settings; the base's result.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent, const ZString& name) override;
  // The harmonics settings, the sample their path names (a failure leaves none), the update.
  bool LoadPreset(ZXMLNode& preset, ZControl* parentControl) override;
  // After random settings: new random harmonics, no sample.
  void PresetLoaded() override;

  // Which analyzer controls show, after the loaded sample and SampleAvailable.
  void UpdateSampleControls();
  void OnNewSeed(const ZClickEventInfo& info);
  void OnLoadFile(const ZClickEventInfo& info);

  ZSignalGenerator* GetGenerator() const { return generator_; }
  ZGeneratorPanelActions& GetActions() { return actions_; }

  ZPanel* generatorPanel = nullptr;
  ZPanel* postPanel = nullptr;
  ZPanel* analyzerPanel = nullptr;
  // Harmonicity, Slope, Fullness, FundamentalMinimum, Sharpen, Noise, Clean, Compress,
  // Harmonize, SampleRatio.
  ZKnob* knobs[10] = {};
  ZKnob* sampleRatioKnob = nullptr;
  ZKnob* averagingKnob = nullptr;
  ZSwitcher* detectionSwitcher = nullptr;
  ZButton* seedButton = nullptr;
  ZButton* fileButton = nullptr;
  ZEdit* log = nullptr;
  ZGraphEditor* sampleGraph = nullptr;
  ZGraphEditor* periodGraph = nullptr;
  // The analysed position in the sample: a line the user drags; its change event fires
  // when the drag ends.
  class PositionMarker : public ZGraphPositionMarker {
  public:
    bool ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) override;
    int32_t GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*& cursor) override;
    bool IsDragging() const { return dragging_; }

  private:
    // The line's pixel column and the position of a pixel column, in the X window.
    bool PixelOf(const ZGraphEditor& graph, double position, int32_t& px) const;
    double PositionAt(const ZGraphEditor& graph, int32_t px) const;
    bool dragging_ = false;
  };

  ZSampleGraph sampleCurve;
  ZSampleGraph periodCurve;
  PositionMarker positionMarker;
  ZGraphScale valueScale;

private:
  void BuildGenerator();
  void BuildPostProcessor();
  void BuildAnalyzer();
  ZKnob* AddKnob(ZControl* panel, const char* id, const char* caption, ZValueBase* value, const char* help);
  ZGraphEditor* AddGraph(ZControl* panel, const char* id, const char* caption, ZSampleGraph& curve);
  void OnSetting(const ZControlEventInfo& info);
  void OnAnalysis(const ZControlEventInfo& info);
  void OnUpdated();
  void OnGeneratorChanged(const ZSignalGeneratorEvent&) { Invalidate(); }

  ZSignalGenerator* generator_;
  ZSignalGeneratorEditor* editor_;
  ZGeneratorPanelActions actions_;
  std::vector<std::unique_ptr<ZGeneratorEventForwarder>> forwarders_;
  std::unique_ptr<ZSignalGeneratorEditorHost::WindowPresets> presets_;
};
