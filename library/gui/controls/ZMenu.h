// ZMenu.h
//
// The menu of the program: a popup list (ZPopupList) whose GUI description may list its
// rows as "item" elements ("text", "icon" by standard name, "id" as the command value;
// nested items make a submenu). Every menu is made as a ZMenu, also where the caller adds
// every row itself.
//
//   ZMenu menu(control, ZString());
//   menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the control."), 30, 2));
//   menu.AddSeparator();
//   if (menu.ShowModal() == 1 && menu.chosenValue == 2) control->ShowHelp(control);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZPopupList.h"
#include "library/gui/controls/ZPopupRow.h"

class ZMenu : public ZPopupList {
public:
  using ZPopupList::ZPopupList;

  // A separator row, only after at least one row.
  void AddSeparator();
  // A value control's reset menu: "Default value" (value 1), and "Help" (value 2) when
  // the control has a help text.
  void AddResetRows(bool withHelp);
  void LoadAttributes(ZXMLNode& node) override;
};
