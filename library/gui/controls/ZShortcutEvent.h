// ZShortcutEvent.h
//
// A control's keyboard shortcuts: a deferred event whose subscribers each carry a key
// filter (key code, modifier bits, whether extra modifiers are allowed, and the early
// flag of shortcuts matched before the control tree sees the key). A key is queued only
// when some entry matches it; its execution runs every entry that matches, in order.
//
//   control->shortcutEvent.Subscribe(&editor, &Editor::OnSave, 'S', KeyStateCtrl, false, false);
//   control->shortcutEvent.Post(&ZEventQueue::GUIQueue(), control, false, 'S', 0x10, x, y);
//
// Subscribing and posting may happen on any thread (under the event lock); the payload
// runs on the thread that pumps its queue.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/sync/ZEvent.h"

#include <cstdint>

class ZControl;

struct ZShortcutPayload {
  ZEventQueue* queue;
  ZControl* control;
  int32_t x;
  int32_t y;
  // The key state without the mouse-button bits.
  uint8_t modifiers;
  uint8_t early;
  int32_t key;
  // The event the payload was posted to: its entries decide who runs.
  const class ZShortcutEvent* event;
};

class ZShortcutEvent : public ZEventT<ZShortcutPayload> {
public:
  struct Filter {
    int32_t key;
    uint8_t modifiers;
    uint8_t allowExtra;
    uint8_t early;
  };

  // Adds an entry for the key with exactly `modifiers` held (or at least them, with
  // allowExtra).
  template <class R>
  void Subscribe(R* receiver, void (R::*handler)(const ZShortcutPayload&), int32_t key, uint8_t modifiers,
                 bool allowExtra, bool early) {
    ZEventSubscriber record = MakeSubscriber(receiver, handler);
    record.invoker = &InvokeMatching<R>;
    AddEntry(record, Filter{key, modifiers, uint8_t(allowExtra), uint8_t(early)});
  }

  // KeyDown: one payload queued when an entry with that early flag matches the key and the
  // key state (mouse-button bits removed); true when posted.
  bool Post(ZEventQueue* queue, ZControl* control, bool early, int32_t key, uint8_t keyState, int32_t x, int32_t y);
  // KeyUp: true when an entry with that early flag matches the key and the whole key state.
  bool Matches(bool early, int32_t key, uint8_t keyState) const;
  int32_t EntryCount() const;

  void RemoveSubscriber(ZEventReceiver* receiver) override;

private:
  struct Entry {
    Filter filter;
    ZEventReceiver* receiver;
    ZEventHandler handler;
  };

  template <class R>
  static void InvokeMatching(ZEventReceiver* receiver, const ZEventHandler& handler, const void* payload) {
    const auto* p = static_cast<const ZShortcutPayload*>(payload);
    if (!p->event || !p->event->EntryMatchesPayload(receiver, handler, *p)) return;
    ZInvokeEventHandler<R, ZShortcutPayload>(receiver, handler, payload);
  }
  static bool EntryMatches(const Filter& f, int32_t key, uint8_t state, uint8_t& masked);
  // Whether an entry of that subscriber matches the payload's key, state and early flag.
  bool EntryMatchesPayload(ZEventReceiver* receiver, const ZEventHandler& handler, const ZShortcutPayload& p) const;

  void AddEntry(const ZEventSubscriber& record, const Filter& filter);
  const Entry* FindLocked(bool early, int32_t key, uint8_t state, uint8_t& masked) const;

  ZInlineArray<Entry, 0> entries_;
};
