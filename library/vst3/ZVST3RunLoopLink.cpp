/*
 * Links one object to the host's run loop, so that a ready descriptor and a timer tick both end in
 * ZPlatformRunLoop::HostEvent.
 */
#include "library/vst3/ZVST3RunLoopLink.h"

#include "library/vst3/ZVST3Guard.h"

using namespace vst3;

ZVST3RunLoopLink::ZVST3RunLoopLink(IRunLoop* runLoop) : runLoop_(runLoop) {
  if (runLoop_) runLoop_->addRef();
}

ZVST3RunLoopLink::~ZVST3RunLoopLink() {
  // Unregistering goes through runLoop_, so it has to come before the reference is given up.
  Stop();
  if (runLoop_) runLoop_->release();
}

tresult ZVST3RunLoopLink::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IEventHandler>(this, iid, obj)) return kResultOk;
  if (QueryAs<ITimerHandler>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

void ZVST3RunLoopLink::onFDIsSet(FileDescriptor) {
  ZVST3Guard("ZVST3RunLoopLink::onFDIsSet", [] { ZPlatformRunLoop::HostEvent(); });
}

void ZVST3RunLoopLink::onTimer() {
  ZVST3Guard("ZVST3RunLoopLink::onTimer", [] { ZPlatformRunLoop::HostEvent(); });
}

void ZVST3RunLoopLink::WatchDescriptors(const std::vector<int>& descriptors) {
  if (!runLoop_) return;
  // One handler object serves every descriptor: the host calls it once per descriptor.
  for (int fd : descriptors)
    if (fd >= 0 && runLoop_->registerEventHandler(this, fd) == kResultOk) ++handlers_;
}

void ZVST3RunLoopLink::StartTimer(uint32_t milliseconds) {
  // A second start keeps the first interval; a refused registration leaves timer_ false, so a
  // later call tries again.
  if (!runLoop_ || timer_) return;
  timer_ = runLoop_->registerTimer(this, milliseconds) == kResultOk;
}

void ZVST3RunLoopLink::Stop() {
  if (!runLoop_) return;
  if (handlers_ > 0) runLoop_->unregisterEventHandler(this);
  if (timer_) runLoop_->unregisterTimer(this);
  // Cleared so that the destructor's Stop after an earlier one unregisters nothing twice.
  handlers_ = 0;
  timer_ = false;
}
