// ZTimer.h
//
// A GUI timer: every period its Fire runs on the GUI thread, which raises the timer's
// tick event (every subscriber called at once). All timers tick on one shared hidden
// window of the platform's message queue, which exists while at least one timer does.
//
//   ZTimer timer;
//   timer.tickEvent.Subscribe(&editor, &Editor::OnTick);
//   timer.Start(25);
//
// Create, start and destroy timers on the GUI thread; only the timer count is atomic.
#pragma once

#include "library/core/sync/ZEvent.h"

#include <cstdint>

struct ZTimerTick {
  int32_t reserved;
};

class ZTimer {
public:
  ZTimer();
  virtual ~ZTimer();
  ZTimer(const ZTimer&) = delete;
  ZTimer& operator=(const ZTimer&) = delete;

  // (Re)starts the timer with a period in milliseconds; returns the platform's timer id.
  uint64_t Start(uint32_t period);
  // Stops a running timer (its waiting tick is dropped); nothing when it is not running.
  void Stop();
  // Raises the tick event at once.
  virtual void Fire();
  bool IsRunning() const { return running_; }

  // The shared hidden window, 0 while no timer exists; the number of living timers.
  static uint64_t HiddenWindow();
  static int32_t LivingTimers();
  // Tests: called inside a restart, after the old timer is stopped and before the new one
  // is set (null: nothing).
  using RestartHook = void (*)();
  static void SetRestartHookForTesting(RestartHook hook);

  ZEventT<ZTimerTick> tickEvent;

private:
  static void TimerProc(uint64_t window, uint64_t id);

  bool running_ = false;
};
