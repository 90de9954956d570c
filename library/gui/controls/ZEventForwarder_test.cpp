/*
 * Chains two events through a forwarder and records in a sink what reaches the target, draining
 * the shared GUI queue by hand.
 */
#include "library/gui/controls/ZEventForwarder.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sink : ZEventReceiver {
  void On(const ZControlEventInfo& info) { values.push_back(info.value); }
  std::vector<intptr_t> values;
};

TEST(ZEventForwarder, QueuedPayloadsAreQueuedAgainImmediateOnesRunAtOnce) {
  ZEventT<ZControlEventInfo> source, target;
  Sink sink;
  ZEventForwarder<ZControlEventInfo> forward(&target);
  source.Subscribe(&forward, &ZEventForwarder<ZControlEventInfo>::Forward);
  // No subscriber on the target: nothing is queued for it.
  source.ExecuteImmediately({&ZEventQueue::GUIQueue(), nullptr, 1});
  // Drained before the sink subscribes, so 1 cannot turn up among the values checked below.
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  target.Subscribe(&sink, &Sink::On);
  source.ExecuteImmediately({nullptr, nullptr, 2});
  EXPECT_EQ(sink.values, (std::vector<intptr_t>{2}));
  // The forwarder itself runs at once, but the payload names a queue, so 3 waits for the next
  // drain.
  source.ExecuteImmediately({&ZEventQueue::GUIQueue(), nullptr, 3});
  EXPECT_EQ(sink.values.size(), 1u);  // waiting in the queue
  ZEventQueue::GUIQueue().ExecutePendingEvents();
  EXPECT_EQ(sink.values, (std::vector<intptr_t>{2, 3}));
}

} // namespace
