// ZVST3RunLoopLink.h
//
// The host's Linux run loop as the GUI's driver while a view is attached: the queue's
// descriptors become the host's event handlers and the GUI timer the host's timer, both
// running one round of the GUI pump on the host's GUI thread.
//
//   auto* link = new ZVST3RunLoopLink(runLoop);   // runLoop queried from the IPlugFrame
//   ZPlatformRunLoop::AttachHost(link);           // the message thread stands aside
//   ...
//   ZPlatformRunLoop::DetachHost(link);           // unregisters from the host's loop
//   link->release();
//
// Host GUI thread only.
#pragma once

#include "library/platform/vst3/FObject.h"
#include "library/platform/vst3/VST3View.h"
#include "library/platform/x11/ZPlatformRunLoop.h"

#include <vector>

class ZVST3RunLoopLink : public vst3::FObject,
                         public vst3::IEventHandler,
                         public vst3::ITimerHandler,
                         public ZPlatformRunLoop::Host {
public:
  // Keeps a reference of `runLoop` until destruction.
  explicit ZVST3RunLoopLink(vst3::IRunLoop* runLoop);
  ~ZVST3RunLoopLink() override;

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  VST3_REFCOUNT_METHODS(FObject)
  VST3_OBJECT_METHODS(ZVST3RunLoopLink, FObject)

  void onFDIsSet(vst3::FileDescriptor fd) override;
  void onTimer() override;

  // ZPlatformRunLoop::Host: register with the host's loop, or leave it.
  void WatchDescriptors(const std::vector<int>& descriptors) override;
  void StartTimer(uint32_t milliseconds) override;
  void Stop() override;

  int32_t GetWatchedDescriptors() const { return int32_t(handlers_); }
  bool HasTimer() const { return timer_; }

private:
  vst3::IRunLoop* runLoop_;
  int handlers_ = 0;
  bool timer_ = false;
};
