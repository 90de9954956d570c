/*
 * Sets the note range and builds its texts, all through TextOf, so value, position and list item
 * read alike.
 */
#include "plugin/parameters/ZNoteValue.h"
#include "library/gui/editors/ZPianoNoteEditor.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"

ZNoteValue::ZNoteValue(const Storage& storage) : ZIntValue(storage) {
  SetRange(-1, 127);
  discrete_ = false;
}

ZString ZNoteValue::TextOf(int64_t note) {
  if (note < 0) return ZString("Off");
  return Format(ZString("{0} ({1})")).ArgInt64(note).Arg(FormatNoteName(int32_t(note))).GetResult();
}

ZContentRef ZNoteValue::GetItemContent(int32_t i) const {
  ZContentRef content;
  // The range starts at -1, so option 0 is "Off" and option 61 is note 60.
  content.FromText(TextOf(int64_t(GetMin()) + i), kContentFlags);
  return content;
}

void ZNoteValue::AddEditorPanel(ZControl* dialog) { ZPianoNoteEditor::AddTo(dialog); }
