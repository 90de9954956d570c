/*
 * Shows a piano keyboard in the type-in dialog and keeps to whole note numbers. The constructor
 * builds the keyboard, sets it to the note parsed from the dialog's text and then stacks the panel
 * into the dialog. From there a key press runs the other way, from the keyboard to the text.
 * ZAddEditorPanelToDialog is shared with the frequency panel.
 */
#include "library/gui/editors/ZPianoNoteEditor.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"
#include "library/gui/controls/ZControlFlags.h"
#include "library/gui/controls/ZPianoKeyboard.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/layout/ZSideLayout.h"

#include <algorithm>

void ZAddEditorPanelToDialog(ZEditDialog& dialog, ZControl& panel) {
  (new ZSideLayout(&dialog, ZSideLayout::kTop))->Add(&panel);
  if (dialog.IsShown()) dialog.UpdateWindowLayout();
}

ZPianoNoteEditor::ZPianoNoteEditor(ZEditDialog* dialog)
    : ZControl(dialog->GetContainer(), ZString("NoteToFrequency")), opener(dialog) {
  piano = new ZPianoKeyboard(this, ZString("Piano"), ZPianoKeyboard::kZoomer);
  piano->minClientSize.x = 3 * ZPianoKeyboard::kOctaveWidth;
  // Its note scrolls into view once it is laid out.
  piano->NavigationFlags |= ZPianoKeyboard::kFollowNote;
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(piano);
  piano->clickEvent.Subscribe(this, &ZPianoNoteEditor::OnPiano);
  // Needs the keyboard made above, as the parsed note goes straight to it.
  ReadNote();
  ZAddEditorPanelToDialog(*dialog, *this);
}

ZPianoNoteEditor::~ZPianoNoteEditor() = default;

void ZPianoNoteEditor::AddTo(ZControl* dialog) {
  if (auto* d = dynamic_cast<ZEditDialog*>(dialog)) new ZPianoNoteEditor(d);
}

void ZPianoNoteEditor::ReadNote() {
  const ZString& text = opener->GetText();
  int32_t i = 0, n = text.Length();
  bool negative = false;
  if (i < n && text[i] == u'-') negative = true, ++i;
  int64_t note = 0;
  // The cap at 1000 keeps a long run of digits from overflowing and is still far above 127.
  // "99999" runs 9, 99, 999, 1000, 1000 and ends as note 127.
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) note = std::min<int64_t>(note * 10 + (text[i] - u'0'), 1000);
  if (negative) note = -note;
  piano->SetNote(int32_t(std::clamp<int64_t>(note, 0, 127)), true);
}

void ZPianoNoteEditor::OnPiano(const ZControlEventInfo&) {
  const int32_t note = piano->GetNote();
  // The number comes first so that ReadNote can parse the written text again: "61 (C#4)" reads as
  // 61.
  opener->SetText(Format(ZString("{0} ({1})")).Arg(note).Arg(FormatNoteName(note)).GetResult());
}
