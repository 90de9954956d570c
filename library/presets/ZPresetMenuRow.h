// ZPresetMenuRow.h
//
// A row of the preset menu: a popup row that holds the preset's name. It shows the
// owner's name content when it was given one (a colour swatch or a curve picture beside
// the name), else a text made from the name; it orders by the name without case, and its
// check state is mirrored into a bound flag byte (its own unless one is bound).
//
//   auto* row = new ZPresetMenuRow(nameContent);   // name = the content's text
//   row->command = index;
//   menu.AddRow(row);                              // the menu owns it
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZPopupRow.h"

class ZPresetMenuRow : public ZPopupRow {
public:
  explicit ZPresetMenuRow(const ZString& name);
  explicit ZPresetMenuRow(const ZContentRef& shown);

  int32_t Measure(ZControl* list, int32_t width, bool isCurrent) override;
  ZContentRef GetContent(ZControl* list, uint8_t state) override;
  ZString GetText() override { return name; }
  int32_t Compare(ZListItem* other) override;
  int32_t Compare(const ZString& text) override;
  void SetCheck(int32_t state) override { SetCheckState(state); }
  // Stores the state (marked as set) and writes 1 into the bound flag byte when the state
  // is nonzero, else 0; answers that.
  bool SetCheckState(int32_t state);
  // Binds the flag byte the check state is mirrored into (null: the row's own).
  void BindFlag(uint8_t* flag) { boundFlag = flag ? flag : &ownFlag; }

  ZString name;
  uint8_t ownFlag = 0;
  uint8_t* boundFlag = &ownFlag;
  bool checkStateSet = false;

private:
  bool shown_;
};
