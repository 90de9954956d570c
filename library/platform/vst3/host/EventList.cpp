/*
 * Stores a block's events in a vector and hands them out by index, copying each on the way in and
 * out.
 */
#include "library/platform/vst3/host/EventList.h"

namespace vst3 {

EventList::EventList(int32 reservedEvents) {
  if (reservedEvents > 0) events_.reserve(size_t(reservedEvents));
}

EventList::~EventList() = default;

tresult EventList::getEvent(int32 index, Event& e) {
  // Outside 0 to size - 1, e is left untouched.
  if (index < 0 || index >= int32(events_.size())) return kResultFalse;
  e = events_[size_t(index)];
  return kResultOk;
}

tresult EventList::addEvent(Event& e) {
  events_.push_back(e);
  return kResultOk;
}

tresult EventList::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IEventList>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

} // namespace vst3
