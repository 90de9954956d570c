// ZSetupWorkTesting.h
//
// For the host calls that complete their plug-in's set-up work (state loads, activation):
// work that counts its runs, ticks until no queue holds work, and the check that such a
// call runs its own plug-in's set-up work and nothing else.
//
//   ZExpectOwnSetupWorkOnly(*a.plugin, *b.plugin, false, [&] { a.adapter->setState(stream); });
//
// Test threads only.
#pragma once

#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "plugin/core/ZAudioPlugin.h"

#include <gtest/gtest.h>

#include <thread>

// Deferred work that counts its runs and remembers the thread of the last.
struct ZCountedWork : ZEventReceiver {
  ZCountedWork() { event.Subscribe(this, &ZCountedWork::Run); }
  void Run(const ZPluginRequest&) {
    ++runs;
    thread = std::this_thread::get_id();
  }
  ZEventT<ZPluginRequest> event;
  int32_t runs = 0;
  std::thread::id thread;
};

// Ticks of the GUI thread (the GUI queue, then the set-up queues) until no queue holds work.
inline void ZPumpAllQueues() {
  for (int32_t i = 0; i < 100 && (ZEventQueue::GUIQueue().Count() > 0 || ZGUIEventPump::HasSetupWork()); ++i)
    ZGUIEventPump::Tick();
}

// `call` (a host call on `own`'s adapter) runs the work standing in `own`'s set-up queue,
// also while a message box is open (`messageBox`), and none of another instance's set-up
// work or the GUI queue (an editor's click): those run with the next tick. Returns the
// thread the own work ran on.
template <class Call>
std::thread::id ZExpectOwnSetupWorkOnly(ZAudioPlugin& own, ZAudioPlugin& other, bool messageBox, Call call) {
  SCOPED_TRACE(messageBox ? "with a message box open" : "without a message box");
  ZCountedWork ownWork, otherWork, click;
  ownWork.event.ExecuteLater(&own.SetupQueue(), {nullptr, &own, 0});
  otherWork.event.ExecuteLater(&other.SetupQueue(), {nullptr, &other, 0});
  click.event.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, &own, 0});
  ZGUIEventPump::SetMessageBoxOpen(messageBox);
  call();
  ZGUIEventPump::SetMessageBoxOpen(false);
  EXPECT_EQ(ownWork.runs, 1);
  EXPECT_EQ(otherWork.runs, 0);
  EXPECT_EQ(click.runs, 0);
  ZGUIEventPump::Tick();
  EXPECT_EQ(otherWork.runs, 1);
  EXPECT_EQ(click.runs, 1);
  return ownWork.thread;
}
