// EventList.h
//
// Host side of our VST 3 layer: the events of one block (`IEventList`), kept in the order
// added. Room reserved up front is reused after `clear`. Data events keep the plug-in's
// byte pointer as it came (valid only during the call, as the interface says).
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3Processor.h"

#include <vector>

namespace vst3 {

class EventList : public FObject, public IEventList {
public:
  explicit EventList(int32 reservedEvents = 128);
  ~EventList() override;

  int32 getEventCount() override { return int32(events_.size()); }
  tresult getEvent(int32 index, Event& e) override;
  tresult addEvent(Event& e) override;

  void clear() { events_.clear(); }
  const std::vector<Event>& events() const { return events_; }

  VST3_OBJECT_METHODS(EventList, FObject)
  VST3_REFCOUNT_METHODS(FObject)
  tresult queryInterface(const TUID iid, void** obj) override;

private:
  std::vector<Event> events_;
};

} // namespace vst3
