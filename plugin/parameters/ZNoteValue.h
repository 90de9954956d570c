// ZNoteValue.h
//
// A MIDI note number -1..127 shown as "Off" (-1) or as its number and note name
// ("60 (C4)"). Its 129 options run from "Off" to "127 (G9)"; it is not offered as a
// list.
//
//   ZNoteValue note(ZIntValueStorage(60, true));
//   note.ToText();                  // "60 (C4)"
//
// Not synchronised (see ZValueBase).
#pragma once

#include "plugin/parameters/ZIntValue.h"

class ZNoteValue : public ZIntValue {
public:
  void AddEditorPanel(ZControl* dialog) override;
  explicit ZNoteValue(const Storage& storage = Storage(-1, true));

  ZString ToText() const override { return TextOf(Get()); }
  ZString NormalizedToText(double n) const override { return TextOf(FromNormalized(n)); }
  ZContentRef GetItemContent(int32_t i) const override;

  // "Off" below 0, else "{0} ({1})" with the note's name.
  static ZString TextOf(int64_t note);
};
