/*
 * Connects a piano keyboard, an optional tuning control and two octave buttons to the text of the
 * type-in dialog. The click handlers pass a note or a direction to entry_, which reaches the
 * dialog's text through DialogField and the keys through PianoView. entry_ also holds a pointer to
 * tuning, so a changed tuning counts from the next key on. The keyboard has to exist before entry_
 * is first used, because PianoView goes through the panel's piano pointer.
 */
#include "library/gui/editors/ZPianoFrequencyEditor.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZPianoKeyboard.h"
#include "library/gui/controls/ZValueButton.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/editors/ZPianoNoteEditor.h"
#include "library/gui/layout/ZGridLayout.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/ui/ZValueBase.h"


ZPianoFrequencyEditor::ZPianoFrequencyEditor(ZEditDialog* dialog, TuningValue makeTuning)
    : ZControl(dialog->GetContainer(), ZString("NoteToFrequency")), opener(dialog), field_(dialog), keyboard_(this),
      entry_(&field_, &keyboard_, &tuning) {
  // 1. and 2.
  if (makeTuning) tuningValue_.reset(makeTuning(&tuning));
  piano = new ZPianoKeyboard(this, ZString("Piano"), ZPianoKeyboard::kZoomer);
  // Three octaves at the keyboard's own scale.
  piano->minClientSize.x = 3 * ZPianoKeyboard::kOctaveWidth;
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(piano);
  piano->clickEvent.Subscribe(this, &ZPianoFrequencyEditor::OnPiano);
  // 3. The note of the text, scrolled into view once laid out; the keyboard keeps no state.
  entry_.AfterStateLoaded();
  // 4.
  ZAddEditorPanelToDialog(*dialog, *this);
  auto* row = new ZControl(dialog->GetContainer(), ZString("Octaves"));
  if (tuningValue_) row->AddLabel(ZString("Tuning"), new ZValueButton(row, ZString("Tuning"), tuningValue_.get(), false));
  octaveDown = new ZButton(row, ZString("Octave down"), ZContentRef(ZString("Octave down"), 24), this,
                           &ZPianoFrequencyEditor::OnOctave);
  octaveUp = new ZButton(row, ZString("Octave up"), ZContentRef(ZString("Octave up"), 24), this,
                         &ZPianoFrequencyEditor::OnOctave);
  // The buttons join the last layout the row already has. Without one, Count() - 1 would be the
  // index -1, so a grid is made for them instead.
  ZLayout* last = row->layouts.Count() > 0 ? row->layouts[row->layouts.Count() - 1] : new ZGridLayout(row, 2);
  last->Add(octaveDown);
  last->Add(octaveUp);
  ZAddEditorPanelToDialog(*dialog, *row);
}

ZPianoFrequencyEditor::~ZPianoFrequencyEditor() = default;

void ZPianoFrequencyEditor::OnPiano(const ZControlEventInfo&) { entry_.OnKeyboardNote(piano->GetNote()); }

void ZPianoFrequencyEditor::OnOctave(const ZClickEventInfo& info) {
  // Any control other than octaveUp counts as one octave down. From "1.5 kHz", up writes
  // "3000.0000" and down "750.0000".
  entry_.OnOctaveButton(info.control == octaveUp ? 1 : -1);
}

ZString ZPianoFrequencyEditor::DialogField::GetText() const { return dialog_->GetText(); }

void ZPianoFrequencyEditor::DialogField::SetText(const ZString& text) { dialog_->SetText(text); }

void ZPianoFrequencyEditor::PianoView::ShowNote(int32_t note) { panel_->piano->SetNote(note, true); }

// Following the note brings the starting key into view. With state saving off, no stored note
// competes with the one read from the dialog's text.
void ZPianoFrequencyEditor::PianoView::StopSavingState() {
  panel_->piano->NavigationFlags |= ZPianoKeyboard::kFollowNote;
  panel_->piano->SetFlag(kFlagEnableSaveState, false);
}
