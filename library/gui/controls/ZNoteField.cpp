/*
 * Turns a note number into its shown text and a typed text back into a note, without any state.
 */
#include "library/gui/controls/ZNoteField.h"

#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZValueTexts.h"

#include <algorithm>

ZString ZNoteField::Format(int32_t note) {
  return ::Format(ZString("{0} ({1})")).Arg(FormatNoteName(note)).Arg(note).GetResult();
}

int32_t ZNoteField::Parse(const ZString& text) {
  int32_t i = 0;
  bool negative = false;
  if (i < text.Length() && text.At(i) == u'-') {
    negative = true;
    ++i;
  }
  // Digits beyond what a note can be only saturate.
  int64_t n = 0;
  // The cap of 1000 prevents overflow on long input and still lies above 127, so the final clamp
  // gives the same note.
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) n = std::min<int64_t>(n * 10 + (text.At(i) - u'0'), 1000);
  if (negative) n = -n;
  return int32_t(std::clamp<int64_t>(n, 0, 127));
}
