// ZPlatformRunLoop.h
//
// Who drives the GUI queue: the plug-in's own message thread while no host run loop is
// attached, and the host's loop while one is (a VST 3 host's run loop watching the
// descriptors and a timer, a VST 2.4 host's idle calls) — never both. The GUI installs
// its pump (one round of its messages and timers); the drivers only call it.
//
//   ZPlatformRunLoop::SetPump(&PumpGUI);
//   ZPlatformRunLoop::StartMessageThread();          // no editor open yet
//   ZPlatformRunLoop::AttachHost(&hostLoop);         // the editor opened: the host drives
//   ZPlatformRunLoop::HostEvent();                   // from the host's descriptor or timer
//   ZPlatformRunLoop::DetachHost(&hostLoop);         // the message thread takes over again
//
// Any thread; the pump runs on the driving thread, one round at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class ZPlatformRunLoop {
public:
  using Pump = void (*)();

  // What a host's loop is asked to watch.
  class Host {
  public:
    virtual ~Host() = default;
    virtual void WatchDescriptors(const std::vector<int>& descriptors) = 0;
    virtual void StartTimer(uint32_t milliseconds) = 0;
    virtual void Stop() = 0;
  };

  // The interval of the host's timer (an editor is open in the host's loop). The message
  // thread has no interval of its own: it waits for the queue's next due timer or post.
  static constexpr uint32_t kTimerPeriod = 10;
  // One round of the message thread: a wait as long as the queue allows, then one round of
  // the pump unless `keepRunning` went false meanwhile (tests drive rounds themselves).
  static void MessageThreadRound(const std::atomic<bool>& keepRunning);

  static void SetPump(Pump pump);
  // The message thread's own round (null: the pump): one that may give up at once when the
  // GUI is busy elsewhere, so that stopping the thread never waits on what a caller holds.
  static void SetThreadPump(Pump pump);
  // Starts the message thread unless a host drives or it runs already; false when it
  // could not start.
  static bool StartMessageThread();
  // Stops and joins it (not from the thread itself).
  static void StopMessageThread();
  static bool IsMessageThreadRunning();

  // The host's loop takes over: the message thread stops (and is restarted on detach when
  // it ran). The host is asked to watch the queue's descriptors and to run a timer.
  static void AttachHost(Host* host);
  static void DetachHost(Host* host);
  static Host* AttachedHost();
  // One round of the pump, from the host's descriptor handler, timer or idle call.
  static void HostEvent();
  // The descriptors a host's loop watches: the queue's wake-up and its source's.
  static std::vector<int> Descriptors();
};
