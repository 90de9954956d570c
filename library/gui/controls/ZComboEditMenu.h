// ZComboEditMenu.h
//
// The menu of a combo edit's predefined texts: a popup list (whose measuring, keys,
// cursor and closing it keeps; combo rows carry no submenu) that opens at the mouse
// position, moved inside the work area, lays its rows out in as many columns as the
// monitor needs, and closes with 1 when Enter, Space or a left release chooses an enabled
// row, or with 2 on Escape or when it loses the focus (nothing chosen). The combo edit
// shows it without a modal loop and takes the chosen row's text once it has closed.
//
//   auto* menu = new ZComboEditMenu(combo);
//   menu->AddRow(new ZPopupRow(ZString("44100")));
//   menu->Show();
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZPopupList.h"

class ZComboEditMenu : public ZPopupList {
public:
  explicit ZComboEditMenu(ZControl* owner);

  // The command of the chosen row, -1 when nothing was chosen.
  int32_t GetChosenCommand() const { return chosenValue; }
  // Placed at the cursor and shown without a loop; the focus loss closes it. (ShowModal,
  // the popup list's, answers 1 when a row was chosen, else 2.)
  void Show();
};
