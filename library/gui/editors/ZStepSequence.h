// ZStepSequence.h
//
// The window in which a user edits a step sequence: up to 32 steps between -1 and 1 drawn
// in a step graph, their number ("Count", 2..32) and, with a signal generator, their
// quantization, a shape per step chosen from 37 shape buttons, and random values or
// shapes. The caller's arrays are edited in place; Cancel restores what they held when the
// window opened. Presets of type "ZStepSequence" store the count, the quantization, the
// values and the shapes.
//
//   ZStepSequence editor(menuOwner, "EnvelopeStepSequencerEditor", "Step sequencer", &count, values,
//                        nullptr, this);
//   if (editor.ShowModal() == 1) UseSteps(values, count);
//
// GUI thread only. The arrays (32 values) and the generator outlive the window.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZStepGraphItem.h"

#include <memory>

class ZBitmap;
class ZButton;
class ZCheckBox;
class ZGraphEditor;
class ZKnob;
class ZSignalGenerator;
class ZValueBase;

// The integer values of the editor's knobs. The value kinds live above the toolkit, which
// installs them; without them the window has no knobs.
class ZStepSequenceValues {
public:
  virtual ~ZStepSequenceValues() = default;
  // The number of steps bound to *count: 2..32, step 1, maximum step 10, offered as a
  // list, its default the count at binding.
  virtual ZValueBase* MakeCount(int32_t* count) = 0;
  // The quantization bound to *levels: 1..100, where 1 reads "Off".
  virtual ZValueBase* MakeQuantization(int32_t* levels) = 0;

  static void Install(ZStepSequenceValues* values);
  static ZStepSequenceValues* Current();
};

class ZStepSequence : public ZControl {
public:
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kShapes = 37;

  ZStepSequence(ZControl* parent, const ZString& id, const ZString& caption, int32_t* count, double* values,
                ZSignalGenerator* generator, void* owner);
  // The preset bar (type "ZStepSequence", the random preset, Copy and Paste) lives with the
  // preset manager above the toolkit, which installs its builder; without one the window
  // has no preset bar. The builder runs once per window during construction; what it
  // returns (the window's preset manager) lives as long as the window.
  using PresetBar = std::unique_ptr<ZEventReceiver> (*)(ZStepSequence& window);
  static void InstallPresetBar(PresetBar builder);
  ~ZStepSequence() override;

  // The name prompt of the base, then the keys of the sequence; false (nothing written)
  // when the prompt is cancelled.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* ownerControl, bool silent, const ZString& name) override;
  // Reads the keys into the caller's arrays (the count, quantization and shapes limited
  // to what the arrays hold); a child element without "value" stops with a ZException.
  bool LoadPreset(ZXMLNode& preset, ZControl* parentControl) override;
  // The keys alone, written and read.
  void WritePresetKeys(ZXMLNode& preset);
  void ReadPresetKeys(ZXMLNode& preset);

  // With a generator: its settings copied and regenerated, its step events fired per
  // step; then the window's change event and a repaint of the graph.
  void Refresh();
  // The step ticks along X, the base and the quantization levels or percentages along Y.
  void UpdateScales();
  void RandomValues();
  void RandomShapes();
  // Cancel: the values, the count and the shapes of the opening back.
  void RestoreSaved();
  // Shape button i's click: selects shape i, or none when i was selected.
  void SelectShape(int32_t shape);

  int32_t GetQuantization() const { return *quantization_; }
  // What the installed preset bar builder made for this window (null without one).
  ZEventReceiver* GetPresets() const { return presets_.get(); }
  // The shape icons (32 x 32) drawn for the window's style.
  ZBitmap* GetShapeIcon(int32_t shape) const { return shapeIcons_[shape].get(); }

  ZGraphEditor* graph = nullptr;
  ZStepGraphItem stepItem;
  ZGraphScale xScale;
  ZGraphScale percentScale;
  ZGraphScale levelScale;
  ZKnob* countKnob = nullptr;
  ZKnob* quantizationKnob = nullptr;
  ZCheckBox* baseCheck = nullptr;
  ZButton* cancelButton = nullptr;
  ZButton* shapeButtons[kShapes] = {};
  int32_t selectedShape = -1;
  double savedValues[kSteps] = {};
  int32_t savedShapes[kSteps] = {};
  int32_t savedCount = 0;
  double* values;
  int32_t* count;
  ZSignalGenerator* generator;
  void* owner;

private:
  void DrawShapeIcons();
  void BuildShapePanel();
  void OnItemChange(const ZStepBarEvent& event);
  void OnGeneratorEditorChange(const struct ZSignalGeneratorEvent& event);
  void OnCountKnob(const ZControlEventInfo&);
  void OnQuantizationKnob(const ZControlEventInfo&);
  void OnBase(const ZControlEventInfo&);
  void OnShapeClick(const struct ZClickEventInfo& info);
  void OnRandomValues(const struct ZClickEventInfo&);
  void OnRandomShapes(const struct ZClickEventInfo&);
  void OnCancel(const struct ZClickEventInfo&);
  void SyncShapeButtons();

  std::unique_ptr<ZEventReceiver> presets_;
  int32_t ownQuantization_ = 1;
  int32_t* quantization_ = &ownQuantization_;
  uint8_t baseByte_ = 0;
  std::unique_ptr<ZValueBase> countValue_;
  std::unique_ptr<ZValueBase> quantizationValue_;
  std::unique_ptr<ZBitmap> shapeIcons_[kShapes];
};
