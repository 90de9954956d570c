// ZCustomShapeEditor.h
//
// The window in which a signal generator's drawn shape (its envelope curve) is edited:
// the envelope editor window (graph with the envelope item, its menu, presets, Ok and
// Cancel) over the generator's curve, its time axis in bars and beats (1 to 4.4) with
// values shown to two decimals, and presets of their own ("ZOscillatorCustomShape",
// through the editor's host). The signal generator editor opens one at a time from its
// custom shape "Edit" button.
//
//   auto* window = new ZCustomShapeEditor(editor, &editor->GetGenerator());
//   window->changeEvent.Subscribe(editor, &ZSignalGeneratorEditor::ApplyChange);
//   window->ShowWindow();
//
// GUI thread. The curve is edited in place; the window never owns it.
#pragma once

#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/editors/ZEnvelopeGraphControl.h"

class ZGraphEditor;
class ZSignalGenerator;

class ZCustomShapeEditor : public ZEnvelopeEditorWindow {
public:
  // Without a generator the window edits an empty curve of its own.
  ZCustomShapeEditor(ZControl* parent, ZSignalGenerator* generator);
  ~ZCustomShapeEditor() override;

  ZSignalGenerator* GetGenerator() const { return generator_; }
  ZGraphEditor* GetGraphEditor() const { return editor; }
  ZEnvelopeGraph& GetEnvelopeGraph() { return graph; }
  const ZGraphScale& GetBarBeatScale() const { return barBeatScale_; }

private:
  ZSignalGenerator* generator_;
  ZBarBeatScale barBeatScale_;
};
