// ZCustomShapeEditor.h
//
// The window in which a signal generator's drawn shape (its envelope curve) is edited: a
// graph editor holding an envelope graph over the generator's curve, its time axis in
// bars and beats (1 to 4.4) with values shown to two decimals, and presets of their own
// ("ZOscillatorCustomShape", through the editor's host). The signal generator editor
// opens one at a time from its custom shape "Edit" button.
//
//   auto* window = new ZCustomShapeEditor(editor, &editor->GetGenerator());
//   window->changeEvent.Subscribe(editor, &ZSignalGeneratorEditor::ApplyChange);
//   window->ShowWindow();
//
// GUI thread. The curve is edited in place; the window never owns it.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZEnvelopeGraph.h"

class ZGraphEditor;
class ZSignalGenerator;

class ZCustomShapeEditor : public ZControl {
public:
  static constexpr int32_t kDefaultWidth = 640;
  static constexpr int32_t kDefaultHeight = 360;

  ZCustomShapeEditor(ZControl* parent, ZSignalGenerator* generator);
  ~ZCustomShapeEditor() override;

  ZSignalGenerator* GetGenerator() const { return generator_; }
  ZGraphEditor* GetGraphEditor() const { return graphEditor_; }
  ZEnvelopeGraph& GetEnvelopeGraph() { return graph_; }
  const ZGraphScale& GetBarBeatScale() const { return barBeatScale_; }

private:
  struct Relay : ZEventReceiver {
    ZCustomShapeEditor* window = nullptr;
    void OnPointsChanged(const ZPointsChangedInfo&) { window->ExecuteOnChange(); }
  };
  ZSignalGenerator* generator_;
  ZBarBeatScale barBeatScale_;
  ZEnvelopeGraph graph_;
  ZGraphEditor* graphEditor_ = nullptr;
  Relay relay_;
};
