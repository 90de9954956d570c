#include "library/gui/editors/ZCustomShapeEditor.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/editors/ZSignalGeneratorEditor.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/gui/window/ZWindowsModule.h"
#include "library/modulation/ZSignalGenerator.h"

namespace {

const char kHelp[] =
    "<name>Signal generator custom shape editor</name> controls the custom shape. You can edit virtually any shape "
    "that you can imagine and then blend it with the standard shapes, the step sequencer etc.";

ZControl* RootOf(ZControl* c) {
  ZWindowsModule* module = c ? c->module : nullptr;
  return module ? module->GetRootControl() : nullptr;
}

ZString& TwoDecimals(ZString& out, const ZGraphEditor&, double value) {
  out = ZString::Double(value, 2);
  return out;
}

} // namespace

ZCustomShapeEditor::ZCustomShapeEditor(ZControl* parent, ZSignalGenerator* generator)
    : ZControl(RootOf(parent), ZString("SignalGenerator_EnvelopeEditor")), generator_(generator) {
  ZControl* ownerWindow = parent && !parent->IsRootPlaceholder() ? parent->window : nullptr;
  // The native window starts at its default size.
  size = ZPoint(kDefaultWidth, kDefaultHeight);
  CreateAsWindow(ownerWindow, ZString("Edit the signal shape"), false, ZPoint(0, 0), ZPoint(kDefaultWidth, kDefaultHeight),
                 false);
  SetHelp(ZString(kHelp));
  graph_.SetPointArray(generator ? &generator->Envelope : nullptr, false);
  relay_.window = this;
  if (generator) generator->Envelope.PointsChanged.Subscribe(&relay_, &Relay::OnPointsChanged);

  graphEditor_ = new ZGraphEditor(this, ZString("EnvelopeEditorGraph"));
  graphEditor_->minClientSize = ZPoint(480, 240);
  graphEditor_->AddGraph(graph_, true);
  // The time axis: bars 1 to 5 in bars and beats, values to two decimals.
  graphEditor_->XScale = &barBeatScale_;
  graphEditor_->SetXValueText(&TwoDecimals);
  graphEditor_->RangeMinX = 1.0;
  graphEditor_->RangeMaxX = 5.0;
  SetClientControl(graphEditor_);

  if (auto* editor = dynamic_cast<ZSignalGeneratorEditor*>(parent))
    if (editor->GetHost()) editor->GetHost()->SetCustomShapePresets(*this);
}

ZCustomShapeEditor::~ZCustomShapeEditor() {
  if (generator_) generator_->Envelope.PointsChanged.RemoveSubscriber(&relay_);
}
