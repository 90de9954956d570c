/*
 * Adds a panel to a text dialog that fills in a time from a note length at the current tempo or
 * from tapping a button. The chosen list entry reaches OnSync through the member "entry", over
 * which the selector's value is made. Taps are averaged from the first one of a run. Both ways end
 * in replacing the text of the dialog, which therefore has to outlive the panel's use.
 */
#include "library/gui/editors/ZNoteToFrequencyEditor.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZSelector.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZPianoNoteEditor.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/io/ui/ZValueBase.h"
#include "library/platform/ZClock.h"

#include <cstdlib>

namespace {

// The order is tied to NotesPerWhole: three entries per length (T, plain, D), from the shortest to
// the longest.
const char* const kNames[ZNoteToFrequencyEditor::kLengths] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D", "1/16 T",
    "1/16",    "1/16 D", "1/8 T",  "1/8",    "1/8 D", "1/4 T", "1/4",   "1/4 D", "1/2 T",  "1/2",
    "1/2 D",   "1 T",    "1",      "1 D",    "2 T",   "2",     "2 D",   "4 T",   "4",      "4 D",
    "8 T",     "8",      "8 D",    "16 T",   "16",    "16 D",  "32 T",  "32",    "32 D"};

double DefaultTempo() { return 120.0; }

} // namespace

ZNoteToFrequencyEditor::ZNoteToFrequencyEditor(ZEditDialog* dialog, SyncValue makeSync, Tempo tempo)
    : ZControl(dialog->GetContainer(), ZString("NoteToFrequency")), opener(dialog),
      tempo_(tempo ? tempo : &DefaultTempo) {
  // 1. and 2.
  if (makeSync) syncValue_.reset(makeSync(&entry));
  // Without a value there is no selector, and the panel offers tapping alone.
  if (syncValue_) {
    selector = new ZSelector(this, ZString("Sync"), syncValue_.get(), false, true);
    AddLabel(ZString("Sync"), selector);
    selector->changeEvent.Subscribe(this, &ZNoteToFrequencyEditor::OnSync);
  }
  // 3.
  tapButton = new ZButton(this, ZString("Tap"), ZContentRef(ZString("Tap"), 24), this, &ZNoteToFrequencyEditor::OnTap);
  ZLayout* last = layouts.Count() > 0 ? layouts[layouts.Count() - 1] : new ZGridLayout(this, 1);
  last->Add(tapButton);
  // 4.
  ZAddEditorPanelToDialog(*dialog, *this);
}

ZNoteToFrequencyEditor::~ZNoteToFrequencyEditor() = default;

const char* const* ZNoteToFrequencyEditor::SyncNames() { return kNames; }

// Index / 3 picks the length and index % 3 the variant: 15, 16 and 17 ("1/4 T", "1/4", "1/4 D")
// give 6, 4 and 2.667. An index out of range gives 0, so check it before dividing by the result.
double ZNoteToFrequencyEditor::NotesPerWhole(int32_t i) {
  static const double kGroups[13] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};
  if (i < 0 || i >= kLengths) return 0.0;
  const double n = kGroups[i / 3];
  switch (i % 3) {
  case 0: return n * 1.5;
  case 2: return n * 2.0 / 3.0;
  default: return n;
  }
}

void ZNoteToFrequencyEditor::OnSync(const ZControlEventInfo&) {
  const double t = tempo_();
  // Keeps the divisor below positive; otherwise the dialog's text stays as it is. For "1/4" at
  // tempo 120 the result is 240000 / (4 * 120) = 500.
  if (t < 0.0 || entry < 0 || entry >= kLengths || t == 0.0) return;
  opener->SetText(ZString::Double(240000.0 / (NotesPerWhole(entry) * t), 4));
}

void ZNoteToFrequencyEditor::OnTap(const ZClickEventInfo&) { Tap(ZClock::Now()); }

// Writes the mean distance since the first tap: taps at 0, 500 and 1010 give 500 and then 1010 / 2
// = 505, in whole numbers. A gap of 2000 still continues the run; 2001 starts a new one and leaves
// the text alone.
void ZNoteToFrequencyEditor::Tap(int64_t now) {
  const int64_t d = std::llabs(lastTap - now);
  if (d >= 2001) {
    // The first tap, or one after a pause.
    tapCount = 0;
    lastTap = firstTap = now;
    return;
  }
  // A tap less than 10 after the last is not counted but still moves lastTap, so 0, 500, 505 gives
  // 505 / 1.
  if (d >= 10) ++tapCount;
  lastTap = now;
  // Such a quick repeat right after the first tap leaves the count at 0, which must not reach the
  // division.
  if (tapCount <= 0) return;
  ZString text = ZString::Int((lastTap - firstTap) / tapCount);
  text.Append(ZString(" ms"));
  opener->SetText(text);
}
