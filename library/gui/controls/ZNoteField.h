// ZNoteField.h
//
// The note-number field of the note editors: the shown text of a MIDI note ("C4 (60)")
// and the note a typed text gives (an optional '-' and decimal digits up to the first
// other character, limited to 0 ... 127; nothing readable gives 0).
//
//   ZNoteField::Format(60);                    // "C4 (60)"
//   ZNoteField::Parse(ZString("60ab"));        // 60
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZNoteField {
public:
  static ZString Format(int32_t note);
  static int32_t Parse(const ZString& text);
};
