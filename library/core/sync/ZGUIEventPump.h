// ZGUIEventPump.h
//
// The GUI timer tick's work: runs every deferred event posted to the GUI queue since the
// last tick, then one round of every set-up queue, under the window lock, on the GUI
// thread. The window system calls Tick from its timer; tests and code that needs pending
// GUI work done at once call it directly. While a modal warning box is open the tick runs
// only the set-up queues: their work (a plug-in's table, graph and buffers) touches no
// window, and a host block should not wait for a user's click to sound as set up.
//
//   ZGUIEventPump::Tick();                          // GUI thread
//   ZGUIEventPump::AddSetupQueue(&queue);           // a top-level plug-in's own queue
//
// The window lock lives here until the shared-resource registry takes it over through
// SetWindowLock. Tick blocks while another thread holds the window lock. Building and
// destroying a plug-in hold the window lock; the test builds (SORVELIN_LIFECYCLE_CHECKS)
// count the steps of a plug-in's life that ran on a thread without it.
#pragma once

#include <cstdint>

class ZEventQueue;
class ZLockable;

class ZGUIEventPump {
public:
  // Takes the window lock (waiting); unless a message box is open runs the GUI queue,
  // then one round of each set-up queue.
  static void Tick();

  // Set while a modal message box is open; read by Tick on any thread.
  static void SetMessageBoxOpen(bool open);
  static bool IsMessageBoxOpen();

  // The lock the tick holds while handlers run.
  static ZLockable& WindowLock();
  // Makes `lock` the window lock (null: the pump's own) and returns the previous one
  // (null when it was the pump's own). The caller keeps ownership.
  static ZLockable* SetWindowLock(ZLockable* lock);
  // True when the calling thread holds the window lock.
  static bool IsWindowLockHeld();

  // The set-up queues the tick runs after the GUI queue. A queue is added once and
  // removed before it goes; any thread, never while the queue is being pumped by the
  // caller itself.
  static void AddSetupQueue(ZEventQueue* queue);
  static void RemoveSetupQueue(ZEventQueue* queue);
  // One round of every set-up queue; the caller holds the window lock.
  static void RunSetupQueues();
  // True when some set-up queue holds work.
  static bool HasSetupWork();
  // The wake of the GUI queue and of every set-up queue, now and added later (null:
  // none): a post that finds its queue empty calls it, so the thread that runs the tick
  // hears of the work. Never waits or allocates.
  static void SetWake(void (*wake)());

  // The steps of a plug-in's life (construction, preparation, teardown, destruction) that
  // ran without the window lock, counted in the test builds only: `where` names the step.
  // Elsewhere these are empty and the count stays 0.
#ifdef SORVELIN_LIFECYCLE_CHECKS
  static void ExpectWindowLock(const char* where);
#else
  static void ExpectWindowLock(const char*) {}
#endif
  static int32_t MissingWindowLockCount();
  // The last step counted (null when none).
  static const char* LastMissingWindowLock();
  static void ForgetMissingWindowLock();
};
