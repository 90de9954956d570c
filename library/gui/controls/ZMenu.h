// ZMenu.h
//
// The popup menu of a control: rows (title, description, icon number, command number)
// shown modally; the run answers the chosen row's command, 0 when dismissed. This is the
// interface the control framework uses; the popup list window itself comes with the
// value controls, and until then every run is dismissed (answers 0).
//
//   ZMenu menu(control, ZString());
//   menu.AddRow(new ZPopupRow("Help", "Displays information about the control.", 30, 2));
//   if (menu.RunModal() == 2) control->ShowHelp(control);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZControl;

class ZPopupRow {
public:
  ZPopupRow(const ZString& rowTitle, const ZString& rowDescription, int32_t rowIcon, int32_t rowCommand)
      : title(rowTitle), description(rowDescription), icon(rowIcon), command(rowCommand) {}
  virtual ~ZPopupRow() = default;

  ZString title;
  ZString description;
  int32_t icon;
  int32_t command;
};

class ZMenu {
public:
  ZMenu(ZControl* owner, const ZString& title) : owner_(owner), title_(title) {}
  virtual ~ZMenu() {
    for (ZPopupRow* row : rows_) delete row;
    rows_.Clear();
  }
  ZMenu(const ZMenu&) = delete;
  ZMenu& operator=(const ZMenu&) = delete;

  // The menu owns the row.
  void AddRow(ZPopupRow* row) { rows_.Append(row); }
  int32_t RowCount() const { return rows_.Count(); }
  ZPopupRow* Row(int32_t i) const { return rows_[i]; }
  // The chosen row's command, 0 when dismissed.
  virtual int32_t RunModal() { return 0; }

protected:
  ZControl* owner_;
  ZString title_;
  ZInlineArray<ZPopupRow*, 0> rows_;
};
