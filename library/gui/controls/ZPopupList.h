// ZPopupList.h
//
// A list box turned into a top-level popup window: it opens at the mouse cursor, kept
// inside the work area, shows one ZPopupRow per entry (lay out in columns when they do not
// fit the work area's height), lets the selection follow the mouse, opens a row's submenu
// beside it when the row is hovered, and reports the chosen row: ShowModal answers 1 (the
// root's chosen row and value are set) or 2 (Escape, a click outside the chain, focus
// lost). A popup with a report owner (the menu bar) is shown without a loop and reports
// its end to the owner as an input event of kind 21. The window is override-redirect.
//
//   ZMenu menu(control, ZString());
//   menu.AddRow(new ZPopupRow(ZString("Help"), ZString("Shows the help."), 30, 2));
//   if (menu.ShowModal() == 1 && menu.chosenValue == 2) ShowHelp(control);
//
// GUI thread. A modal popup runs the toolkit's own loop; it never waits on a host call
// made without a GUI thread (the window system refuses those loops).
#pragma once

#include "library/gui/controls/ZListBox.h"

class ZButton;
class ZPopupRow;
class ZListItemArray;

class ZPopupList : public ZListBox {
public:
  ZPopupList(ZControl* owner, const ZString& id);
  ~ZPopupList() override;

  // Appends a row; the popup owns it.
  void AddRow(ZPopupRow* row);
  // Deletes every row (a popup that is refilled for each showing).
  void ClearRows();
  int32_t RowCount() const { return GetCount(); }
  ZPopupRow* GetRow(int32_t index) const;

  // Placement at the mouse cursor, then the modal loop: 1 when a row was chosen, else 2.
  int32_t ShowModal() override;
  // The same placement, shown without a loop; the end arrives through the report owner
  // or the rows' fired events.
  void ShowModalNoLoop() override;
  // Shown for an owner that takes the end as a kind-21 input event (the menu bar).
  void ShowReportingTo(ZControl* owner, ZPoint screen);
  // Moves the window's top-left corner to a screen point, kept inside the work area (never
  // left of or above it).
  void PlaceAt(ZPoint screen);

  // Opens a row's submenu beside the row (null: closes the open one).
  void OpenSubmenu(ZPopupList* menu, int32_t index);
  // Enter, Space and a release over a row: the submenu, or the choice of an enabled row.
  void ChooseCurrentRow();
  // The chain ends without a choice (Escape, a click outside, focus lost).
  void CancelChain();
  ZPopupList* Root();
  // Hides and unlinks every submenu below this popup.
  void CloseSubmenus();
  // Whether `window` is this popup, one of its open submenus or one of its parents.
  bool IsInChain(const ZControl* window);
  // The width of the submenu-arrow and check-box strip of the rows.
  int32_t StripWidth();

  void GetPlasticBase(int32_t& width, int32_t& height) override;
  bool PaintBackground(ZControlDrawer& drawer) override;
  void PaintItem(ZDrawer& drawer, const ZRect& cell, int32_t index) override;
  void PaintItemContent(ZDrawer& drawer, const ZContentRef& content, const ZRect& rect, uint8_t drawState,
                        int32_t index) override;
  void OnItemMouse(ZInputEvent& event, int32_t index) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) override;

  ZPopupRow* chosenRow = nullptr;
  int32_t chosenValue = -1;
  bool hasSubmenuRows = false;
  ZPopupList* openChild = nullptr;
  ZPopupList* parentPopup = nullptr;
  ZControl* reportOwner = nullptr;
  int32_t arrowWidth = 12;
  bool singleColumn = false;
  ZButton* closeButton = nullptr;

protected:
  // Placed at the screen point with its measured size; nothing chosen yet.
  void Prepare(ZPoint screen);
  void GrabPointer();

private:
  struct Watcher : ZEventReceiver {
    ZPopupList* popup = nullptr;
    void OnSelection(const ZControlEventInfo&) { popup->OnSelectionChanged(); }
  };
  void OnSelectionChanged();
  void Finish(int32_t result);

  ZListItemArray* rows_;
  Watcher watcher_;
  // The strip kept clear of the content of the row being painted.
  int32_t contentInset_ = 0;
};
