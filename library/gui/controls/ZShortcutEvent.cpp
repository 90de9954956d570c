#include "library/gui/controls/ZShortcutEvent.h"

#include "library/core/sync/ZEventLock.h"

bool ZShortcutEvent::EntryMatches(const Filter& f, int32_t key, uint8_t state, uint8_t& masked) {
  if (f.key != key) return false;
  masked = uint8_t(state & (f.allowExtra ? f.modifiers : 0xFF));
  return f.modifiers == masked;
}

void ZShortcutEvent::AddEntry(const ZEventSubscriber& record, const Filter& filter) {
  ZEventLock hold;
  SubscribeLocked(record);
  entries_.Append(Entry{filter, record.receiver, record.handler});
}

const ZShortcutEvent::Entry* ZShortcutEvent::FindLocked(bool early, int32_t key, uint8_t state, uint8_t& masked) const {
  for (const Entry& e : entries_)
    if ((e.filter.early != 0) == early && EntryMatches(e.filter, key, state, masked)) return &e;
  return nullptr;
}

bool ZShortcutEvent::Post(ZEventQueue* queue, ZControl* control, bool early, int32_t key, uint8_t keyState, int32_t x,
                          int32_t y) {
  ZShortcutPayload payload{};
  {
    ZEventLock hold;
    uint8_t masked = 0;
    const Entry* e = FindLocked(early, key, uint8_t(keyState & ~0x07), masked);
    if (!e) return false;
    payload = {queue, control, x, y, uint8_t(keyState & ~0x07), uint8_t(early), key, this};
  }
  return AppendPendingEvent(queue, payload);
}

bool ZShortcutEvent::Matches(bool early, int32_t key, uint8_t keyState) const {
  ZEventLock hold;
  uint8_t masked = 0;
  return FindLocked(early, key, keyState, masked) != nullptr;
}

bool ZShortcutEvent::EntryMatchesPayload(ZEventReceiver* receiver, const ZEventHandler& handler,
                                         const ZShortcutPayload& p) const {
  ZEventLock hold;
  uint8_t masked = 0;
  for (const Entry& e : entries_)
    if (e.receiver == receiver && e.handler == handler && (e.filter.early != 0) == (p.early != 0) &&
        EntryMatches(e.filter, p.key, uint8_t(p.modifiers & 0xF8), masked))
      return true;
  return false;
}

int32_t ZShortcutEvent::EntryCount() const {
  ZEventLock hold;
  return entries_.Count();
}

void ZShortcutEvent::RemoveSubscriber(ZEventReceiver* receiver) {
  {
    ZEventLock hold;
    for (int32_t i = entries_.Count() - 1; i >= 0; --i)
      if (entries_[i].receiver == receiver) entries_.RemoveAt(i);
  }
  ZEventT<ZShortcutPayload>::RemoveSubscriber(receiver);
}
