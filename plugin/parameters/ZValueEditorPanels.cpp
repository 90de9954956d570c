/*
 * Adds a panel to a dialog after a cast shows it to be a type-in dialog, so a null pointer or
 * another kind of dialog is left as it is. The helpers handed to the panels make the value behind
 * a control, bound to a number the panel supplies, or read the tempo.
 */
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZNoteToFrequencyEditor.h"
#include "library/gui/editors/ZPianoFrequencyEditor.h"
#include "plugin/core/ZPluginProcessFlags.h"
#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZFrequencyValue.h"

namespace {

ZValueBase* MakeTuning(double* tuning) { return new ZFrequencyValue(ZValueStorage::Bind(tuning), 400.0, 480.0); }

ZValueBase* MakeSync(int32_t* entry) {
  auto* value = new ZEnumValue(ZIntValueStorage::Bind(entry));
  value->SetOptions(ZNoteToFrequencyEditor::SyncNames(), ZNoteToFrequencyEditor::kLengths);
  value->SetDefault(ZNoteToFrequencyEditor::kQuarter);
  return value;
}

// Passed as a function and not a number, so the tempo is read at each call.
double CurrentTempo() { return ZPluginProcessFlags::Get().currentTempo.load(); }

} // namespace

void ZValueEditorPanels::AddFrequencyPanel(ZControl* dialog, double minimumHz, double maximumHz) {
  auto* d = dynamic_cast<ZEditDialog*>(dialog);
  if (!d || !ZPianoFrequencyEditor::Covers(minimumHz, maximumHz)) return;
  new ZPianoFrequencyEditor(d, &MakeTuning);
}

void ZValueEditorPanels::AddTimePanel(ZControl* dialog) {
  if (auto* d = dynamic_cast<ZEditDialog*>(dialog)) new ZNoteToFrequencyEditor(d, &MakeSync, &CurrentTempo);
}
