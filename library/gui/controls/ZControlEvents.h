// ZControlEvents.h
//
// Payloads of the control events that carry more than the sender: the item event of the
// tree ({queue, sender, 0, item}: an item was checked, opened or closed) and the choose
// event of menu bars ({queue, sender, 0, menu, choice}). The common event of controls is
// ZControlEventInfo (ZControl.h).
//
//   ZEventT<ZItemEventInfo> itemOpened;
//   itemOpened.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, tree, 0, item});
//
// Plain records, copied by the events.
#pragma once

#include <cstdint>

class ZControl;
class ZEventQueue;

struct ZItemEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  void* item;
};

struct ZChooseEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  ZControl* menu;
  int32_t choice;
};

// The argument event of buttons: {queue, sender, 0, argument}.
struct ZArgumentEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  int32_t argument;
};

// The click event of buttons: {queue, sender, 0, x, y} (control coordinates).
struct ZClickEventInfo {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  int32_t x;
  int32_t y;
};
