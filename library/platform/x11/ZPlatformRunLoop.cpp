/*
 * Hands the GUI pump to one driver at a time, either a thread owned here or an attached host's
 * loop. The thread alternates between sleeping on the GUI queue and running a pump round; a host
 * reaches the pump through HostEvent. The mutex guards the thread pointer, the host and the
 * restart flag, while the pumps and the running flag are atomics because the thread reads them
 * without it.
 */
#include "library/platform/x11/ZPlatformRunLoop.h"

#include "library/platform/ZMutex.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::atomic<ZPlatformRunLoop::Pump> pump{nullptr};
std::atomic<ZPlatformRunLoop::Pump> threadPump{nullptr};
ZMutex mutex;
std::thread* thread = nullptr;
std::atomic<bool> running{false};
ZPlatformRunLoop::Host* host = nullptr;
bool restartOnDetach = false;

void RunPump() {
  if (ZPlatformRunLoop::Pump p = pump.load()) p();
}

void ThreadMain() {
  while (running.load()) ZPlatformRunLoop::MessageThreadRound(running);
}

// Under the mutex.
void StopLocked(std::unique_lock<ZMutex>& hold) {
  // Taking the pointer out under the mutex leaves a second stopper nothing to join or delete.
  std::thread* t = thread;
  thread = nullptr;
  if (!t) return;
  // The flag must fall before the wake-up, or the thread could wake, still read true and go back
  // to an endless wait.
  running = false;
  ZPlatformMessageQueue::GUI().Wake();
  // Joining with the mutex held would deadlock with a pump round that calls into this class, for
  // instance IsMessageThreadRunning.
  hold.unlock();
  if (t->get_id() != std::this_thread::get_id())
    t->join();
  else
    t->detach();
  delete t;
  hold.lock();
}

} // namespace

void ZPlatformRunLoop::MessageThreadRound(const std::atomic<bool>& keepRunning) {
  // No limit of its own: a post, the source's descriptor or the next due timer wakes it,
  // so an idle plug-in's thread sleeps from one GUI tick to the next.
  ZPlatformMessageQueue::GUI().Wait(-1);
  if (!keepRunning.load()) return;
  if (ZPlatformRunLoop::Pump p = threadPump.load()) p();
  else RunPump();
}

void ZPlatformRunLoop::SetPump(Pump p) { pump = p; }

void ZPlatformRunLoop::SetThreadPump(Pump p) { threadPump = p; }

bool ZPlatformRunLoop::StartMessageThread() {
  std::lock_guard<ZMutex> hold(mutex);
  if (host) {
    restartOnDetach = true;
    return true;
  }
  if (thread) return true;
  // Set before the thread exists, since ThreadMain returns at once when it reads false.
  running = true;
  try {
    thread = new std::thread(ThreadMain);
  } catch (...) {
    running = false;
    thread = nullptr;
    return false;
  }
  return true;
}

void ZPlatformRunLoop::StopMessageThread() {
  std::unique_lock<ZMutex> hold(mutex);
  // An explicit stop also cancels a start remembered for the host's detach.
  restartOnDetach = false;
  StopLocked(hold);
}

bool ZPlatformRunLoop::IsMessageThreadRunning() {
  std::lock_guard<ZMutex> hold(mutex);
  return thread != nullptr;
}

void ZPlatformRunLoop::AttachHost(Host* h) {
  if (!h) return;
  std::unique_lock<ZMutex> hold(mutex);
  if (host == h) return;
  if (host) host->Stop();
  bool wasRunning = thread != nullptr;
  StopLocked(hold);
  if (wasRunning) restartOnDetach = true;
  host = h;
  hold.unlock();
  h->WatchDescriptors(Descriptors());
  h->StartTimer(kTimerPeriod);
}

void ZPlatformRunLoop::DetachHost(Host* h) {
  bool restart;
  {
    std::lock_guard<ZMutex> hold(mutex);
    // A host that was already replaced is ignored here, so its late detach leaves the current one
    // in place.
    if (!h || host != h) return;
    host = nullptr;
    restart = restartOnDetach;
    restartOnDetach = false;
  }
  h->Stop();
  if (restart) StartMessageThread();
}

ZPlatformRunLoop::Host* ZPlatformRunLoop::AttachedHost() {
  std::lock_guard<ZMutex> hold(mutex);
  return host;
}

void ZPlatformRunLoop::HostEvent() {
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  // The wake-up descriptor is level-triggered for a host's loop: drain it.
  queue.Wait(0);
  RunPump();
}

std::vector<int> ZPlatformRunLoop::Descriptors() {
  ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
  std::vector<int> out;
  if (queue.WakeDescriptor() >= 0) out.push_back(queue.WakeDescriptor());
  if (ZPlatformMessageQueue::Source* source = queue.GetSource())
    if (source->Descriptor() >= 0) out.push_back(source->Descriptor());
  return out;
}
