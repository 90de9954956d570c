#include "library/gui/editors/ZCustomShapeEditor.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/modulation/ZSignalGenerator.h"

#include <memory>

namespace {

const char kHelp[] =
    "<name>Signal generator custom shape editor</name> controls the custom shape. You can edit virtually any shape "
    "that you can imagine and then blend it with the standard shapes, the step sequencer etc.";

ZPointArray& CurveOf(ZSignalGenerator* generator) {
  if (generator) return generator->Envelope;
  // GUI thread only: a window without a generator edits this one.
  static ZPointArray* none = new ZPointArray;
  return *none;
}

ZString& TwoDecimals(ZString& out, const ZGraphEditor&, double value) {
  out = ZString::Double(value, 2);
  return out;
}

} // namespace

ZCustomShapeEditor::ZCustomShapeEditor(ZControl* parent, ZSignalGenerator* generator)
    : ZEnvelopeEditorWindow(parent, ZString("SignalGenerator_EnvelopeEditor"), ZString("Edit the signal shape"),
                            CurveOf(generator)),
      generator_(generator) {
  SetHelp(ZString(kHelp));
  if (editor) {
    // The time axis: bars 1 to 5 in bars and beats, values to two decimals.
    editor->minClientSize = ZPoint(480, 240);
    editor->XScale = &barBeatScale_;
    editor->SetXValueText(&TwoDecimals);
    editor->RangeMinX = 1.0;
    editor->RangeMaxX = 5.0;
  }
  if (auto* owner = dynamic_cast<ZSignalGeneratorEditor*>(parent))
    if (owner->GetHost()) owner->GetHost()->SetCustomShapePresets(*this);
}

ZCustomShapeEditor::~ZCustomShapeEditor() {
  // The graph may paint until the children go: it keeps reading the scale until then
  // (unless a parent's DestroyChildren deleted it already).
  if (ZGraphEditor* shown = graph.GetGraph()) shown->XScale = nullptr;
}
