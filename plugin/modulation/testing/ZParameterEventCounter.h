// ZParameterEventCounter.h
//
// Test support: counts the payloads of the parameter events it watches.
//
//   ZParameterEventCounter edits;
//   edits.Watch(parameter.EditEvent());
//   EXPECT_EQ(edits.count, 1);
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "plugin/parameters/ZParameterBase.h"

#include <cstdint>

class ZParameterEventCounter : public ZEventReceiver {
public:
  void Watch(ZEventT<ZParameterEvent>& event) { event.Subscribe(this, &ZParameterEventCounter::On); }
  void On(const ZParameterEvent&) { ++count; }
  int32_t count = 0;
};
