// ZPopupRow.h
//
// One row of a popup menu: a title in bold with a half-transparent description under it
// and an optional standard icon, the command value the menu reports when the row is
// chosen, its check and enable state, and the event fired when it is chosen. The row
// keeps its rich-text mark-up; the menu window that draws it belongs to the editor.
//
//   ZPopupRow row(ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1);
//   row.GetMarkup();     // <tr ...><img icon=reset ...> ... <b>Default value</b> ...
//   row.Fire();          // 1; queues the fired event when somebody listens
//
// The GUI thread builds and fires rows; construction allocates.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventReceiver.h"

#include <cstdint>

class ZPopupRow;

// The fired event's payload: {queue, the row, 0}.
struct ZPopupRowEvent {
  ZEventQueue* queue;
  ZPopupRow* row;
  intptr_t value;
};

class ZPopupRow : public ZEventReceiver {
public:
  static constexpr int32_t kNoIcon = -1;
  static constexpr int32_t kStandardIconCount = 138;

  // The common row: mark-up made from the title, description and icon (kNoIcon: none).
  ZPopupRow(const ZString& title, const ZString& description, int32_t icon, int32_t command);
  // A row showing a plain text (entities encoded), command 0.
  explicit ZPopupRow(const ZString& text);
  ~ZPopupRow() override;
  ZPopupRow(const ZPopupRow&) = delete;
  ZPopupRow& operator=(const ZPopupRow&) = delete;

  // "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX
  // fillalpha=50 padding=3><center>{icon}</center></td><td valign=center autosize=1>
  // <left><b>{title}</b><p><alpha value=128>{description}</td></tr>": the title with its
  // XML entities encoded, the description as given (it may carry mark-up), the icon as
  // "<img icon=NAME align=center valign=center>" or nothing for kNoIcon or an unknown
  // index.
  static ZString MakeMarkup(const ZString& title, const ZString& description, int32_t icon);
  // The standard icon's name ("help" for 30, "reset" for 116), null outside 0..137.
  static const char* StandardIconName(int32_t index);

  // Queues the fired event on the GUI queue when it has subscribers; the command value.
  int32_t Fire();

  const ZString& GetMarkup() const { return markup_; }
  int32_t GetCommand() const { return command_; }
  void SetCommand(int32_t command) { command_ = command; }
  // Bits 0-1 the check state, bit 2 enabled, bits 3, 4 and 5 the switches A, B and C.
  uint8_t GetFlags() const;
  uint8_t GetCheckState() const { return checkState_; }
  void SetCheckState(uint8_t state) { checkState_ = uint8_t(state & 3); }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  ZEventT<ZPopupRowEvent>& FiredEvent() { return fired_; }

private:
  uint8_t checkState_ = 0;
  bool enabled_ = true;
  bool switchA_ = false;
  bool switchB_ = false;
  bool switchC_ = true;
  int32_t command_ = 0;
  ZString markup_;
  ZEventT<ZPopupRowEvent> fired_;
};
