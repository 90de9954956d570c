// ZPopupRow.h
//
// One row of a popup list or menu: its content (an icon cell, the title in bold and a
// half-transparent description below it, as rich-text mark-up), the command value the
// menu reports when the row is chosen, a submenu opened when the row is hovered or
// chosen, its check and enabled state and switches, and the fired event queued when the
// row is chosen.
//
//   auto* row = new ZPopupRow(ZString("Default value"), ZString("Resets the value."), 116, 1);
//   menu.AddRow(row);                         // the menu owns it
//   row->firedEvent.Subscribe(&panel, &Panel::OnReset);
//
// A row shows its mark-up through the rich-text document: the icon cell, the bold title
// and the description under it.
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"
#include "library/gui/controls/ZListItem.h"
#include "library/gui/controls/ZTaggedData.h"

class ZPopupList;
class ZPopupRow;

// The fired event's payload: {queue, the row, 0}.
struct ZPopupRowEvent {
  ZEventQueue* queue;
  ZPopupRow* row;
  intptr_t value;
};

class ZPopupRow : public ZListItem, public ZEventReceiver {
public:
  static constexpr int32_t kNoIcon = -1;

  ZPopupRow(const ZString& title, const ZString& description, int32_t icon, int32_t command);
  // A one-line row: the icon cell and the text beside it, centred in the row's height
  // (FormatPopupRowMarkup; flag 1 makes the text bold).
  ZPopupRow(const ZString& text, int32_t icon, int32_t command, uint8_t flag);
  // A row showing a plain text, command 0.
  explicit ZPopupRow(const ZString& text);
  explicit ZPopupRow(const ZContentRef& content);
  ~ZPopupRow() override;
  ZPopupRow(const ZPopupRow&) = delete;
  ZPopupRow& operator=(const ZPopupRow&) = delete;

  // "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX
  // fillalpha=50 padding=3><center>{icon}</center></td><td valign=center autosize=1>
  // <left><b>{title}</b><p><alpha value=128>{description}</td></tr>": the title's XML
  // entities encoded, the description as given (it may carry mark-up), the icon as
  // "<img icon=NAME align=center valign=center>" or nothing for kNoIcon or an unknown index.
  static ZString MakeMarkup(const ZString& title, const ZString& description, int32_t icon);
  // A separator: a disabled row with command 0 showing a horizontal rule.
  static ZPopupRow* MakeSeparator();

  // Queues the fired event on the GUI queue when it has subscribers; the command value.
  int32_t Fire();

  // Row interface.
  uint8_t GetState() override;
  bool IsCheckable() override { return switchC != 0; }
  void SetCheckable(bool on) override { switchC = on; }
  int32_t GetCheck() override { return checkState; }
  void SetCheck(int32_t state) override { checkState = uint8_t(state & 3); }
  bool IsEnabled() override { return enabled != 0; }
  void SetEnabled(bool on) override { enabled = on; }
  bool IsMarked() override { return switchA != 0; }
  void SetMarked(bool on) override { switchA = on; }
  ZContentRef GetContent(ZControl* list, uint8_t state) override;
  bool Paint(ZControl* list, ZDrawer& drawer, const ZRect& rect, uint8_t drawState, int32_t index) override;

  // The submenu (owned when `owned`).
  void SetSubmenu(ZPopupList* menu, bool owned);
  const ZString& GetMarkup() const { return markup_; }
  bool IsSeparator() const { return separator_; }

  uint8_t checkState = 0;
  uint8_t enabled = 1;
  uint8_t switchA = 0;
  uint8_t switchB = 0;
  uint8_t switchC = 1;
  int32_t command = 0;
  ZPopupList* submenu = nullptr;
  bool ownsSubmenu = false;
  ZContentRef content;
  ZEventT<ZPopupRowEvent> firedEvent;
  ZTaggedDataTable<8> attributes;

private:
  ZString markup_;
  bool separator_ = false;
};
