// ZGUIEventPump.h
//
// The GUI timer tick's work: runs every deferred event posted to the GUI queue since the
// last tick, under the window lock, on the GUI thread. The window system calls Tick from
// its timer; tests and code that needs pending GUI work done at once call it directly.
// While a modal warning box is open the tick does nothing.
//
//   ZGUIEventPump::Tick();                          // GUI thread
//
// The window lock lives here until the shared-resource registry takes it over through
// SetWindowLock. Tick blocks while another thread holds the window lock.
#pragma once

class ZLockable;

class ZGUIEventPump {
public:
  // Unless a message box is open: takes the window lock (waiting) and runs the GUI queue.
  static void Tick();

  // Set while a modal message box is open; read by Tick on any thread.
  static void SetMessageBoxOpen(bool open);
  static bool IsMessageBoxOpen();

  // The lock the tick holds while handlers run.
  static ZLockable& WindowLock();
  // Makes `lock` the window lock (null: the pump's own) and returns the previous one
  // (null when it was the pump's own). The caller keeps ownership.
  static ZLockable* SetWindowLock(ZLockable* lock);
};
