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

#include <algorithm>
#include <cmath>

ZPianoFrequencyEditor::ZPianoFrequencyEditor(ZEditDialog* dialog, TuningValue makeTuning)
    : ZControl(dialog->GetContainer(), ZString("NoteToFrequency")), opener(dialog) {
  // 1. and 2.
  if (makeTuning) tuningValue_.reset(makeTuning(&tuning));
  piano = new ZPianoKeyboard(this, ZString("Piano"), ZPianoKeyboard::kZoomer);
  // Three octaves at the keyboard's own scale.
  piano->minClientSize.x = 3 * ZPianoKeyboard::kOctaveWidth;
  // Its note scrolls into view once it is laid out.
  piano->NavigationFlags |= ZPianoKeyboard::kFollowNote;
  (new ZSideLayout(this, ZSideLayout::kTop))->Add(piano);
  piano->clickEvent.Subscribe(this, &ZPianoFrequencyEditor::OnPiano);
  // 3.
  piano->SetNote(NoteOf(GetFrequency()), true);
  // 4.
  ZAddEditorPanelToDialog(*dialog, *this);
  auto* row = new ZControl(dialog->GetContainer(), ZString("Octaves"));
  if (tuningValue_) row->AddLabel(ZString("Tuning"), new ZValueButton(row, ZString("Tuning"), tuningValue_.get(), false));
  octaveDown = new ZButton(row, ZString("Octave down"), ZContentRef(ZString("Octave down"), 24), this,
                           &ZPianoFrequencyEditor::OnOctave);
  octaveUp = new ZButton(row, ZString("Octave up"), ZContentRef(ZString("Octave up"), 24), this,
                         &ZPianoFrequencyEditor::OnOctave);
  ZLayout* last = row->layouts.Count() > 0 ? row->layouts[row->layouts.Count() - 1] : new ZGridLayout(row, 2);
  last->Add(octaveDown);
  last->Add(octaveUp);
  ZAddEditorPanelToDialog(*dialog, *row);
}

ZPianoFrequencyEditor::~ZPianoFrequencyEditor() = default;

double ZPianoFrequencyEditor::GetFrequency() const {
  const ZString& text = opener->GetText();
  double f = text.ToDouble();
  if (text.Find(ZString("kHz")) >= 0) f *= 1000.0;
  if (!(f >= 1e-5)) return 1e-5;  // NaN too
  return std::min(f, 20000.0);
}

int32_t ZPianoFrequencyEditor::NoteOf(double frequency) const {
  const double k = std::rint(69.0 + 12.0 * std::log2(frequency / tuning));
  if (!(k > 0.0)) return 0;
  return int32_t(std::min(k, 127.0));
}

void ZPianoFrequencyEditor::OnPiano(const ZControlEventInfo&) {
  const double f = std::pow(2.0, (piano->GetNote() - 69) / 12.0) * tuning;
  opener->SetText(ZString::Double(f, 4));
}

void ZPianoFrequencyEditor::OnOctave(const ZClickEventInfo& info) {
  const bool up = info.control == octaveUp;
  opener->SetText(ZString::Double(GetFrequency() * (up ? 2.0 : 0.5), 4));
}
