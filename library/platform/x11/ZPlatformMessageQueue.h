// ZPlatformMessageQueue.h
//
// The GUI thread's message queue and window table: the part of a desktop window layer
// that X11 does not have. Windows are registered with their procedure and one user word;
// messages for them (translated X11 events pulled from the queue's source, messages
// posted by any thread, paint requests and timer ticks) wait here in arrival order and
// are dispatched to the window's procedure. Paint requests collect per window: an
// invalidated window gets one WM_PAINT queued, and its update rectangle grows until the
// procedure validates it. Timers run on the platform clock (ZClock), so tests step them
// without sleeping.
//
//   ZPlatformMessageQueue& queue = ZPlatformMessageQueue::GUI();
//   queue.RegisterWindow(window, &MyProcedure);
//   queue.Post({window, WM_USER, 0, 0});          // any thread
//   ZPlatformMessage m;
//   while (queue.Peek(m, true)) queue.Dispatch(m); // GUI thread
//
// Reading, dispatching, window and timer changes belong to the GUI thread; Post, PostQuit
// and Wake may be called from any thread. Every member takes the queue's own mutex,
// which is never held while a procedure or timer callback runs.
#pragma once

#include "library/platform/ZDirtyRectList.h"
#include "library/platform/ZMutex.h"
#include "library/platform/x11/ZPlatformMessage.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

// Rectangle with exclusive right and bottom, as the window layer's calls take them.
struct ZPlatformRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

class ZPlatformMessageQueue {
public:
  // A window procedure: answers the message's result.
  using Procedure = int64_t (*)(const ZPlatformMessage& message);
  // Called for a timer set with a callback instead of a window message.
  using TimerCallback = void (*)(uint64_t window, uint64_t id);

  // Where messages from outside come from (the X11 connection): pulled before every look
  // into the queue; its descriptor wakes a waiting Get.
  class Source {
  public:
    virtual ~Source() = default;
    // Appends what arrived to the queue; never blocks.
    virtual void Pull(ZPlatformMessageQueue& queue) = 0;
    // A descriptor that becomes readable when Pull has work, or -1.
    virtual int Descriptor() const = 0;
  };

  ZPlatformMessageQueue();
  ~ZPlatformMessageQueue();
  ZPlatformMessageQueue(const ZPlatformMessageQueue&) = delete;
  ZPlatformMessageQueue& operator=(const ZPlatformMessageQueue&) = delete;

  // The process's GUI queue; lives until the process ends.
  static ZPlatformMessageQueue& GUI();

  // Windows. Registering a known window replaces its procedure. Unregistering drops its
  // queued messages, timers and update rectangle; messages that arrive for unknown
  // windows later are dropped at dispatch.
  void RegisterWindow(uint64_t window, Procedure procedure);
  void UnregisterWindow(uint64_t window);
  bool IsWindow(uint64_t window) const;
  // Null for an unknown window.
  Procedure GetProcedure(uint64_t window) const;
  void SetUserData(uint64_t window, void* data);
  void* GetUserData(uint64_t window) const;
  // The window's client size, for whole-window invalidation.
  void SetWindowSize(uint64_t window, int32_t width, int32_t height);
  // A window that exists only here (timer owners): a fresh id with kPlatformMessageWindowBit.
  uint64_t CreateMessageWindow(Procedure procedure);
  // Whether the next pointer leave of the window is to be reported (WM_MOUSELEAVE), once.
  void SetLeaveTracking(uint64_t window, bool on);
  // True and cleared when the window asked for a leave report.
  bool TakeLeaveTracking(uint64_t window);
  void SetAcceptFiles(uint64_t window, bool accept);
  bool AcceptsFiles(uint64_t window) const;
  // The window system answers geometry requests later, so the toolkit's own requests come
  // back as notifications: each request is noted, and a notification that matches an
  // outstanding one (kind 0 size, 1 position) is its echo, taken with every older one.
  void NoteGeometryRequest(uint64_t window, int32_t kind, int32_t a, int32_t b);
  bool TakeGeometryEcho(uint64_t window, int32_t kind, int32_t a, int32_t b);

  // Appends a message (the time stamped when zero). Any thread; wakes a waiting Get. A
  // WM_DROPFILES message hands its drop to the queue.
  void Post(const ZPlatformMessage& message);
  // Appends WM_QUIT with the exit code. Any thread.
  void PostQuit(int32_t code);

  // Grows the window's update rectangle (null: the whole window) and queues one WM_PAINT
  // for it unless one is waiting. An empty rectangle does nothing. The rectangles are
  // also kept apart (a few), so that a paint copies only what changed.
  void InvalidateRect(uint64_t window, const ZPlatformRect* rect);
  // The update rectangle (the bounds of all); false when there is none.
  bool GetUpdateRect(uint64_t window, ZPlatformRect& rect) const;
  // The update rectangles kept apart, each cut to the window: their count (0 when
  // there is none).
  using UpdateRects = ZDirtyRectList<ZPlatformRect>;
  int32_t GetUpdateRects(uint64_t window, UpdateRects& rects) const;
  // Clears the update rectangle (the end of a paint).
  void Validate(uint64_t window);

  // Starts or restarts timer (window, id) with a period in milliseconds (at least 1): a
  // WM_TIMER for the window, or a call of `callback` when one is given, each period; at
  // most one tick of a timer waits in the queue. Returns id, or 1 for id 0 without window.
  uint64_t SetTimer(uint64_t window, uint64_t id, uint32_t period, TimerCallback callback);
  // Stops it and drops its waiting tick; false when there was no such timer.
  bool KillTimer(uint64_t window, uint64_t id);
  int32_t TimerCount() const;

  // The next message: ticks of due timers are queued first, then the source is pulled.
  // With remove the message leaves the queue.
  bool Peek(ZPlatformMessage& out, bool remove);
  // Removes every waiting message of this number; returns how many.
  int32_t RemoveMessages(uint32_t message);
  // Waits for the next message and removes it; false for WM_QUIT.
  bool Get(ZPlatformMessage& out);
  // Waits until a message may be waiting (a post, the source's descriptor, a due timer)
  // or `maxMilliseconds` passed (-1: no limit). Nothing is removed.
  void Wait(int32_t maxMilliseconds);
  // Tests: Wait calls `sleeper` with the milliseconds it would sleep (-1: until woken)
  // instead of sleeping, so that a test clock can step through the waits (null: sleep).
  using Sleeper = void (*)(int32_t milliseconds);
  static void SetSleeperForTesting(Sleeper sleeper);
  // The descriptor that a post makes readable (a host's run loop watches it).
  int WakeDescriptor() const { return wakeDescriptor_; }
  // Calls the window's procedure (or the timer's callback) and answers its result; 0 for
  // unknown windows and thread messages. A WM_DROPFILES drop is freed afterwards.
  int64_t Dispatch(const ZPlatformMessage& message);

  void SetSource(Source* source);
  Source* GetSource() const;
  // Makes a waiting Get look again. Any thread.
  void Wake();

  int32_t Count() const;
  // Drops every message, update rectangle and timer (tests; shut-down).
  void Clear();

private:
  struct WindowRecord {
    Procedure procedure = nullptr;
    void* userData = nullptr;
    int32_t width = 0, height = 0;
    ZPlatformRect update;
    UpdateRects updates;
    bool hasUpdate = false;
    bool paintQueued = false;
    bool trackLeave = false;
    bool acceptFiles = false;
    // Outstanding geometry requests, oldest first, per kind.
    static constexpr int kMaxRequests = 8;
    int32_t requests[2][kMaxRequests][2] = {};
    int32_t requestCount[2] = {0, 0};
  };
  // Messages in arrival order in a ring that only grows: a steady flow allocates nothing.
  class Ring {
  public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    ZPlatformMessage& front() { return items_[head_]; }
    ZPlatformMessage& at(size_t i) { return items_[(head_ + i) % items_.size()]; }
    void push_back(const ZPlatformMessage& m);
    void pop_front();
    // Removes every message the predicate takes, keeping the order of the others.
    template <class Take>
    void remove_if(Take take) {
      size_t kept = 0;
      for (size_t i = 0; i < count_; ++i) {
        ZPlatformMessage& m = at(i);
        if (take(m)) continue;
        if (kept != i) at(kept) = m;
        ++kept;
      }
      count_ = kept;
    }
    void clear() {
      head_ = 0;
      count_ = 0;
    }

  private:
    std::vector<ZPlatformMessage> items_;
    size_t head_ = 0;
    size_t count_ = 0;
  };

  struct Timer {
    uint64_t window;
    uint64_t id;
    uint32_t period;
    TimerCallback callback;
    int64_t due;
    bool queued;
  };

  void QueueDueTimersLocked(int64_t now);
  void ReleaseLocked(const ZPlatformMessage& message);
  void NoteRemovedLocked(const ZPlatformMessage& message);
  int64_t NextDueLocked() const;

  mutable ZMutex mutex_;
  Ring messages_;
  std::unordered_map<uint64_t, WindowRecord> windows_;
  std::vector<Timer> timers_;
  Source* source_ = nullptr;
  uint64_t nextMessageWindow_ = 1;
  int wakeDescriptor_ = -1;
};
