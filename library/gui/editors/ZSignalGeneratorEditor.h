// ZSignalGeneratorEditor.h
//
// The control of the GUI element "signalgeneratoreditor": it edits one ZSignalGenerator
// (made and owned by the editor). A row of two mode buttons ("Normal", "Harmonics") with
// the Convert button switches between two pages laid over each other: "ModeNormal" (the
// Shape knob with four quick shape buttons, the custom shape, step and smoothing amounts,
// the shape viewer) and "ModeHarmonics" (the harmonic count and the harmonics graphs). A
// right click on the viewer, or a double click on the Shape knob, opens the 4 x 4 signal
// type menu; Ctrl with the right click resets the phase instead. Every edit ends in a
// regeneration: deferred to the generator's regeneration event while a modulator's shape
// block owns the generator with "Assignable" on, else at once.
//
//   auto* editor = new ZSignalGeneratorEditor(panel, ZString("Shape"));
//   editor->changeEvent.Subscribe(&owner, &Owner::OnShapeChanged);
//   editor->GetGenerator().Table();             // the wave after the last edit
//
// GUI thread; deferred work goes through the GUI event queue.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZGeneratorEventForwarder.h"
#include "library/gui/editors/ZHarmonicsBarItem.h"
#include "library/gui/editors/ZSignalGeneratorEditorHost.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/modulation/ZSignalGenerator.h"

#include <cstdint>
#include <memory>

class ZBitmap;
class ZAdvancedSettingsWindow;
class ZButton;
class ZHarmonicsGeneratorWindow;
class ZCustomShapeEditor;
class ZGraphEditor;
class ZKnob;
class ZMenu;
class ZSignalShapeViewer;
class ZStepSequencerWindow;
class ZValueButton;

class ZSignalGeneratorEditor : public ZControl {
public:
  // The generator events the editor fires and forwards to (indices of PanelEvents; 0 is
  // the generator's position event).
  enum : int32_t {
    kShapeEvent = 1,
    kCustomDepthEvent = 2,
    kStepDepthEvent = 3,
    kSmoothnessEvent = 4,
    kPhaseEvent = 5,
    kSignalTypeEvent = 6,
    kMagnitudesEvent = 7,
    kPhasesEvent = 8,
    kRegenerateEvent = 9,
    // 10 to 12: the step sequence's (ZStepBarItem).
    kSkewEvent = 13,
    kFullSkewEvent = 14,
    kHalveEvent = 15,
    kInvertEvent = 16,
    kPostScaleEvent = 17,
    kPostAddEvent = 18,
    // 19 to 28: the harmonics generator's settings, Harmonicity to Harmonize.
    kHarmonicsSettingEvents = 19,
  };
  static constexpr int32_t kIconWidth = 60;
  static constexpr int32_t kIconHeight = 40;
  static constexpr int32_t kMenuColumns = 4;

  // The host comes from the installed factory when none is given.
  ZSignalGeneratorEditor(ZControl* parent, const ZString& id, std::unique_ptr<ZSignalGeneratorEditorHost> host = {});
  ~ZSignalGeneratorEditor() override;

  ZSignalGenerator& GetGenerator() { return *generator_; }
  ZSignalGeneratorEditorHost* GetHost() const { return host_.get(); }

  // ---- Panel ------------------------------------------------------------------------------
  void CreateShapeModesPanel();
  // Buttons switched, pages shown and Convert enabled by the generator's mode.
  void ApplyModeDisplay();
  void OnModeButton(const ZControlEventInfo& info);
  void OnConvertToHarmonics(const ZClickEventInfo& info);
  void OnPresetLoaded();

  // ---- Operations -------------------------------------------------------------------------
  void ComputeGeometry() override;
  void UpdateDisplay() override;
  void GetHelpText(ZXMLNode& node) override;
  void ResetState() override;
  void ExportDocumentation(ZDocumentationContext& context) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  // The signal type menu (Ctrl: the phase reset instead) and its choice.
  void ShowSignalTypeMenu();
  void OnShowSignalTypeMenu(const ZControlMouseInfo& info) { (void)info, ShowSignalTypeMenu(); }
  void OnSignalTypeSelected(int32_t value);
  ZMenu* GetSignalTypeMenu() const { return menu_.get(); }
  // The icon of type 0..15, drawn on first use.
  ZBitmap* GetSignalTypeIcon(int32_t type);
  int32_t CountIconsDrawn() const { return iconsDrawn_; }

  // Whether an edit waits for the generator's regeneration event: a shape block owns the
  // generator and "Assignable" is on.
  bool DefersRegeneration() const;
  // Deferred: the update marked pending and the regeneration event queued; else the
  // edited block made active and the wave rebuilt at once.
  void RequestRegeneration();
  void ApplyChange(const ZControlEventInfo& info);
  void RegenerateAndRefresh(const ZControlEventInfo& info);
  // A harmonic bar was edited: regenerated at once, or deferred as RequestRegeneration.
  void RequestRegenerate(const ZStepBarEvent& event);
  void RebuildHarmonicAxis();
  // The harmonics settings drawn anew (Ctrl: moved by a tenth), their spectrum computed.
  void OnRandomizeHarmonics(const ZClickEventInfo& info);
  const ZGraphScale& GetHarmonicScale() const { return harmonicScale_; }

  // ---- Normal page ------------------------------------------------------------------------
  void OnShapeButton(const ZClickEventInfo& info);
  void OnEditCustomShape(const ZClickEventInfo& info);
  // One click shows the step sequencer window, the next destroys it; a window the user
  // closed is replaced by a fresh one.
  void OnEditStepSequence(const ZClickEventInfo& info);
  void OnDocumentStepSequencer(ZDocumentationContext& context);
  ZStepSequencerWindow* GetStepSequencer() const { return stepSequencer_; }
  // The documentation of the advanced settings window (a temporary one).
  void OnDocumentAdvancedSettings(ZDocumentationContext& context);
  // The harmonics generator window of the Harmonics page, kept the same way.
  void OnOpenHarmonicsGenerator(const ZClickEventInfo& info);
  void OnDocumentHarmonicsGenerator(ZDocumentationContext& context);
  ZHarmonicsGeneratorWindow* GetHarmonicsGenerator() const { return harmonicsGenerator_; }
  // The generator's preset button (Ctrl: a random preset) and random settings.
  void OnPresetsButton(const ZClickEventInfo& info);
  void OnRandomizeButton(const ZClickEventInfo& info);
  // The "Advanced" button: the advanced-settings window made on first use (the editor
  // keeps it), then hidden when it shows and shown when it does not.
  void OnAdvanced(const ZClickEventInfo& info);
  ZControl* GetAdvancedSettings() const { return advancedWindow_.get(); }
  ZCustomShapeEditor* GetCustomShapeEditor() const { return customShapeEditor_; }
  // The temporary window the documentation export shows.
  void OnDocumentCustomShape(ZDocumentationContext& context);

  // ---- Controls (owned by the control tree) ------------------------------------------------
  ZControl* normalPage = nullptr;
  ZControl* harmonicsPage = nullptr;
  ZButton* modeShapeButton = nullptr;
  ZButton* modeHarmonicsButton = nullptr;
  ZButton* convertButton = nullptr;
  ZSignalShapeViewer* viewer = nullptr;
  ZKnob* shapeKnob = nullptr;
  ZKnob* customKnob = nullptr;
  ZKnob* stepKnob = nullptr;
  ZKnob* smoothKnob = nullptr;
  ZButton* quickShapeButtons[4] = {};
  ZButton* advancedButton = nullptr;
  // The Harmonics page: the count button and the "Magnitudes" and "Phases" graphs with
  // their bars over the edited harmonic record.
  ZValueButton* countButton = nullptr;
  ZButton* generatorButton = nullptr;
  ZGraphEditor* harmonicGraphs[2] = {};
  ZHarmonicsBarItem harmonicBars[2];

  // The quick shape icons: sine, triangle, rectangle, saw.
  ZAlphaMask shapeMasks[4];

private:
  struct Regenerator : ZEventReceiver {
    ZSignalGeneratorEditor* editor = nullptr;
    void OnRegenerate(const ZSignalGeneratorEvent&);
    void OnChanged(const ZSignalGeneratorEvent&) { editor->UpdateDisplay(); }
    void OnPosition(const ZSignalGeneratorEvent&);
  };
  // Whether the state holds the generator's settings: always inside a window, for a
  // window of its own only with its "savesubcontrolstate" flag.
  bool StoresGenerator() const;
  void BuildNormalPage();
  void BuildHarmonicsPage();
  ZKnob* AddKnob(ZControl* container, const char* caption, const char* id, std::unique_ptr<ZValueBase>& value,
                 ZSignalGeneratorEditorHost::ValueKind kind, double* target, int32_t forward, int32_t parameter,
                 const char* help);
  void Forward(ZControl* control, int32_t event);
  void MakeShapeMasks();
  // A click on a tool window's button: the shown window closed and destroyed; else a
  // fresh one (any hidden one destroyed) reporting its changes to ApplyChange and shown.
  template <class W, class Make>
  void ToggleFreshWindow(W*& slot, Make make);
  // A click on a kept tool window's button: made on the first (reporting to ApplyChange),
  // then hidden when shown and shown when hidden.
  template <class W>
  void ToggleKeptWindow(W*& slot);

  std::unique_ptr<ZSignalGenerator> generator_;
  std::unique_ptr<ZSignalGeneratorEditorHost> host_;
  std::unique_ptr<ZControl> advancedWindow_;
  std::unique_ptr<ZValueBase> shapeValue_, customValue_, stepValue_, smoothValue_;
  ZGeneratorEventForwarder forwarders_[8];
  ZGeneratorEventForwarder barForwarders_[2];
  int32_t forwarderCount_ = 0;
  Regenerator regenerator_;
  ZGraphScale harmonicScale_;
  std::unique_ptr<ZBitmap> icons_[ZSignalGenerator::kShapeCount];
  int32_t iconsDrawn_ = 0;
  std::unique_ptr<ZMenu> menu_;
  ZCustomShapeEditor* customShapeEditor_ = nullptr;
  ZStepSequencerWindow* stepSequencer_ = nullptr;
  ZHarmonicsGeneratorWindow* harmonicsGenerator_ = nullptr;
};
