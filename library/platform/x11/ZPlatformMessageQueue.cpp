/*
 * Queues window messages in arrival order and feeds them to window procedures on a single reading
 * thread. Post and InvalidateRect append under the mutex and write to an eventfd; Peek turns due
 * timers into ticks, lets the source append its events, then hands out the front message, and
 * Dispatch runs the procedure or timer callback without the lock. Get loops over Peek and Wait
 * until something arrives. Flags in the window and timer records mirror what sits in the ring, so
 * code that takes a paint or tick out must reset them. Methods ending in Locked expect the caller
 * to hold the mutex.
 */
#include "library/platform/x11/ZPlatformMessageQueue.h"

#include "library/platform/ZClock.h"
#include "library/platform/x11/ZPlatformDrop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace {

// Shared by all queues of the process. The release store and acquire load pair up, so a waiting
// thread that sees the pointer also sees what was written before it was set.
std::atomic<ZPlatformMessageQueue::Sleeper> g_Sleeper{nullptr};

} // namespace

// Non-blocking mode matters because Wait reads the descriptor even when something else ended the
// poll. If eventfd fails the descriptor is -1, and Wake and Wait leave it out.
ZPlatformMessageQueue::ZPlatformMessageQueue() { wakeDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

ZPlatformMessageQueue::~ZPlatformMessageQueue() {
  // Undelivered drops belong to the queue, so they are freed here. The source is not owned and is
  // left alone.
  Clear();
  if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

ZPlatformMessageQueue& ZPlatformMessageQueue::GUI() {
  // Never destroyed: windows and timers may be torn down by static destructors.
  static ZPlatformMessageQueue* queue = new ZPlatformMessageQueue;
  return *queue;
}

void ZPlatformMessageQueue::RegisterWindow(uint64_t window, Procedure procedure) {
  std::lock_guard<ZMutex> hold(mutex_);
  // The subscript creates a record for a new window but keeps an existing one, so user data, size
  // and pending updates survive a change of procedure.
  windows_[window].procedure = procedure;
}

// A full ring, including the initial one of size zero, is copied oldest first into a larger
// vector, so the head restarts at 0. Sizes go 64, 128, 256. Without growth the write index wraps:
// head 60 with 10 waiting in 64 slots writes to slot 70 % 64 = 6.
void ZPlatformMessageQueue::Ring::push_back(const ZPlatformMessage& m) {
  if (count_ == items_.size()) {
    std::vector<ZPlatformMessage> grown(std::max<size_t>(64, items_.size() * 2));
    for (size_t i = 0; i < count_; ++i) grown[i] = at(i);
    items_.swap(grown);
    head_ = 0;
  }
  items_[(head_ + count_) % items_.size()] = m;
  ++count_;
}

// The ring must not be empty: the count is unsigned, and the modulus is zero before the first
// push.
void ZPlatformMessageQueue::Ring::pop_front() {
  head_ = (head_ + 1) % items_.size();
  --count_;
}

void ZPlatformMessageQueue::UnregisterWindow(uint64_t window) {
  std::lock_guard<ZMutex> hold(mutex_);
  messages_.remove_if([&](const ZPlatformMessage& m) {
    if (m.window != window) return false;
    // Dropped messages go through ReleaseLocked because a WM_DROPFILES message owns a heap object
    // that would otherwise leak.
    ReleaseLocked(m);
    return true;
  });
  windows_.erase(window);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window; }),
                timers_.end());
}

bool ZPlatformMessageQueue::IsWindow(uint64_t window) const {
  std::lock_guard<ZMutex> hold(mutex_);
  return windows_.count(window) != 0;
}

ZPlatformMessageQueue::Procedure ZPlatformMessageQueue::GetProcedure(uint64_t window) const {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.procedure;
}

void ZPlatformMessageQueue::SetUserData(uint64_t window, void* data) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.userData = data;
}

void* ZPlatformMessageQueue::GetUserData(uint64_t window) const {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.userData;
}

void ZPlatformMessageQueue::SetWindowSize(uint64_t window, int32_t width, int32_t height) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  // Negative sizes become 0, which the update code reads as "size unknown" and does not clip
  // against.
  it->second.width = std::max(0, width);
  it->second.height = std::max(0, height);
}

uint64_t ZPlatformMessageQueue::CreateMessageWindow(Procedure procedure) {
  std::lock_guard<ZMutex> hold(mutex_);
  // The marker bit keeps these ids apart from ids without it, and the counter moves on with each
  // call, so a destroyed window's id is not handed out again soon.
  uint64_t window = kPlatformMessageWindowBit | nextMessageWindow_++;
  windows_[window].procedure = procedure;
  return window;
}

void ZPlatformMessageQueue::SetLeaveTracking(uint64_t window, bool on) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.trackLeave = on;
}

// Test and clear happen under one lock, so one request yields one report even if two callers ask.
bool ZPlatformMessageQueue::TakeLeaveTracking(uint64_t window) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.trackLeave) return false;
  it->second.trackLeave = false;
  return true;
}

void ZPlatformMessageQueue::SetAcceptFiles(uint64_t window, bool accept) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it != windows_.end()) it->second.acceptFiles = accept;
}

bool ZPlatformMessageQueue::AcceptsFiles(uint64_t window) const {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.acceptFiles;
}

void ZPlatformMessageQueue::NoteGeometryRequest(uint64_t window, int32_t kind, int32_t a, int32_t b) {
  // The kind indexes fixed arrays of two entries, so it is checked before use.
  if (kind < 0 || kind > 1) return;
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  WindowRecord& w = it->second;
  // A reference into the record: the changes to n below update the stored count.
  int32_t& n = w.requestCount[kind];
  if (n == WindowRecord::kMaxRequests) {
    // The oldest request is forgotten: its answer, if it comes, counts as news.
    for (int32_t i = 1; i < n; ++i) {
      w.requests[kind][i - 1][0] = w.requests[kind][i][0];
      w.requests[kind][i - 1][1] = w.requests[kind][i][1];
    }
    --n;
  }
  w.requests[kind][n][0] = a;
  w.requests[kind][n][1] = b;
  ++n;
}

// Searches from the oldest request, and a match removes it together with those before it. With
// 16x16 and 10x10 outstanding, an answer of 10x10 matches at index 1, so two entries go and none
// remain. Of two equal requests the older one matches and the newer stays outstanding. Without a
// match the list is unchanged.
bool ZPlatformMessageQueue::TakeGeometryEcho(uint64_t window, int32_t kind, int32_t a, int32_t b) {
  if (kind < 0 || kind > 1) return false;
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  WindowRecord& w = it->second;
  int32_t& n = w.requestCount[kind];
  for (int32_t i = 0; i < n; ++i) {
    if (w.requests[kind][i][0] != a || w.requests[kind][i][1] != b) continue;
    int32_t drop = i + 1;
    for (int32_t j = drop; j < n; ++j) {
      w.requests[kind][j - drop][0] = w.requests[kind][j][0];
      w.requests[kind][j - drop][1] = w.requests[kind][j][1];
    }
    n -= drop;
    return true;
  }
  return false;
}

void ZPlatformMessageQueue::Post(const ZPlatformMessage& message) {
  {
    // The lock ends before Wake, so the woken thread does not run straight into a held mutex. The
    // message must be in the ring before the wake, or the reader could look, find nothing and
    // sleep again.
    std::lock_guard<ZMutex> hold(mutex_);
    ZPlatformMessage m = message;
    if (m.time == 0) m.time = ZClock::Now();
    messages_.push_back(m);
  }
  Wake();
}

void ZPlatformMessageQueue::PostQuit(int32_t code) {
  ZPlatformMessage quit;
  quit.message = WM_QUIT;
  // Widening through int64_t keeps the sign, so an exit code of -1 can be read back by narrowing
  // wParam to int32_t.
  quit.wParam = uint64_t(int64_t(code));
  Post(quit);
}

// Keeps two views of the damage: the bounding box and the list of separate rectangles. Neither is
// clipped here; the getters clip to the size known when they are called, so a resize between
// invalidation and paint is respected.
void ZPlatformMessageQueue::InvalidateRect(uint64_t window, const ZPlatformRect* rect) {
  bool queued = false;
  {
    std::lock_guard<ZMutex> hold(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    WindowRecord& w = it->second;
    ZPlatformRect r;
    if (rect) {
      r = *rect;
    } else {
      // Unknown size: the largest rectangle the 16-bit coordinates of messages can carry.
      r = {0, 0, w.width > 0 ? w.width : 32767, w.height > 0 ? w.height : 32767};
    }
    if (r.IsEmpty()) return;
    // Clear() resets the flag without emptying this list, so rectangles left from before are
    // discarded when a new update begins.
    if (!w.hasUpdate) w.updates.Clear();
    w.updates.Add(r);
    if (!w.hasUpdate) {
      w.update = r;
      w.hasUpdate = true;
    } else {
      w.update.left = std::min(w.update.left, r.left);
      w.update.top = std::min(w.update.top, r.top);
      w.update.right = std::max(w.update.right, r.right);
      w.update.bottom = std::max(w.update.bottom, r.bottom);
    }
    // Separate from hasUpdate: once the paint message has been taken but not yet validated, a
    // further invalidation must queue another one.
    if (!w.paintQueued) {
      w.paintQueued = true;
      ZPlatformMessage paint;
      paint.window = window;
      paint.message = WM_PAINT;
      paint.time = ZClock::Now();
      messages_.push_back(paint);
      queued = true;
    }
  }
  if (queued) Wake();
}

// Clips a copy to the window, leaving the stored bounds as they are. An update lying wholly
// outside the window therefore gives false, although hasUpdate stays set until Validate.
bool ZPlatformMessageQueue::GetUpdateRect(uint64_t window, ZPlatformRect& rect) const {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.hasUpdate) return false;
  rect = it->second.update;
  const WindowRecord& w = it->second;
  if (w.width > 0) rect.right = std::min(rect.right, w.width);
  if (w.height > 0) rect.bottom = std::min(rect.bottom, w.height);
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  return !rect.IsEmpty();
}

int32_t ZPlatformMessageQueue::GetUpdateRects(uint64_t window, UpdateRects& rects) const {
  rects.Clear();
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.hasUpdate) return 0;
  const WindowRecord& w = it->second;
  // Each rectangle is taken by value, so clipping does not alter the stored list.
  for (ZPlatformRect r : w.updates) {
    if (w.width > 0) r.right = std::min(r.right, w.width);
    if (w.height > 0) r.bottom = std::min(r.bottom, w.height);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    rects.Add(r);
  }
  return rects.Count();
}

// Leaves paintQueued alone, because a WM_PAINT may still be in the ring; that flag follows the
// message, not the damage.
void ZPlatformMessageQueue::Validate(uint64_t window) {
  std::lock_guard<ZMutex> hold(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.hasUpdate = false;
  it->second.update = {};
  it->second.updates.Clear();
}

uint64_t ZPlatformMessageQueue::SetTimer(uint64_t window, uint64_t id, uint32_t period, TimerCallback callback) {
  {
    std::lock_guard<ZMutex> hold(mutex_);
    if (window == 0 && id == 0) id = 1;
    // A period of 0 would make the timer due again the moment its tick is removed, and a loop that
    // drains the queue would not end while the clock stands still.
    period = std::max<uint32_t>(period, 1);
    int64_t due = ZClock::Now() + period;
    bool found = false;
    // An existing timer is changed in place, which keeps (window, id) unique; KillTimer relies on
    // that when it erases a single entry.
    for (Timer& t : timers_) {
      if (t.window != window || t.id != id) continue;
      t.period = period;
      t.callback = callback;
      t.due = due;
      found = true;
      break;
    }
    if (!found) timers_.push_back({window, id, period, callback, due, false});
  }
  // A waiting thread took its time-out from the timers it saw: it looks again.
  Wake();
  return id;
}

bool ZPlatformMessageQueue::KillTimer(uint64_t window, uint64_t id) {
  {
    std::lock_guard<ZMutex> hold(mutex_);
    auto it =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    // A waiting tick carries the callback address in lParam and would still call it after the
    // timer is gone, so it has to leave the ring too.
    messages_.remove_if(
        [&](const ZPlatformMessage& m) { return m.message == WM_TIMER && m.window == window && m.wParam == id; });
  }
  Wake();
  return true;
}

int32_t ZPlatformMessageQueue::TimerCount() const {
  std::lock_guard<ZMutex> hold(mutex_);
  return int32_t(timers_.size());
}

// A timer is due when now reaches its due time: due 1025 fires at 1025, not at 1024. Ticks are
// queued in the order of the timer list, not by due time.
void ZPlatformMessageQueue::QueueDueTimersLocked(int64_t now) {
  for (Timer& t : timers_) {
    if (t.queued || now < t.due) continue;
    ZPlatformMessage tick;
    tick.window = t.window;
    tick.message = WM_TIMER;
    tick.wParam = t.id;
    tick.lParam = int64_t(reinterpret_cast<intptr_t>(t.callback));
    tick.time = now;
    messages_.push_back(tick);
    t.queued = true;
  }
}

// Timers whose tick already waits are skipped, since their due time is set afresh on removal.
// INT64_MAX means that no timer is running down.
int64_t ZPlatformMessageQueue::NextDueLocked() const {
  int64_t next = INT64_MAX;
  for (const Timer& t : timers_)
    if (!t.queued) next = std::min(next, t.due);
  return next;
}

// Must run for each paint or tick that leaves the ring while its window or timer lives on;
// otherwise the flag stays set and no further paint or tick would be queued. The update rectangle
// is kept, since the procedure reads it after the message was removed.
void ZPlatformMessageQueue::NoteRemovedLocked(const ZPlatformMessage& message) {
  if (message.message == WM_PAINT) {
    auto it = windows_.find(message.window);
    if (it != windows_.end()) it->second.paintQueued = false;
  } else if (message.message == WM_TIMER) {
    for (Timer& t : timers_)
      if (t.window == message.window && t.id == message.wParam) {
        // A late tick does not catch up: the next one comes a period after this one left.
        t.queued = false;
        // With period 25 and due time 1025, a tick removed at 1125 makes the next one due at 1150;
        // the missed periods are skipped.
        t.due = ZClock::Now() + t.period;
      }
  }
}

// For messages discarded without dispatch. A message taken by Peek keeps its drop, which Dispatch
// frees later.
void ZPlatformMessageQueue::ReleaseLocked(const ZPlatformMessage& message) {
  NoteRemovedLocked(message);
  if (message.message == WM_DROPFILES) delete ZPlatformDrop::FromWParam(message.wParam);
}

bool ZPlatformMessageQueue::Peek(ZPlatformMessage& out, bool remove) {
  Source* source;
  {
    std::lock_guard<ZMutex> hold(mutex_);
    QueueDueTimersLocked(ZClock::Now());
    source = source_;
  }
  // Called without the lock because Pull appends through this queue's own methods, which take the
  // mutex. Ticks queued above thus come before the events pulled now.
  if (source) source->Pull(*this);
  std::lock_guard<ZMutex> hold(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  if (remove) {
    NoteRemovedLocked(out);
    messages_.pop_front();
  }
  return true;
}

int32_t ZPlatformMessageQueue::RemoveMessages(uint32_t message) {
  std::lock_guard<ZMutex> hold(mutex_);
  int32_t removed = 0;
  messages_.remove_if([&](const ZPlatformMessage& m) {
    if (m.message != message) return false;
    ReleaseLocked(m);
    ++removed;
    return true;
  });
  return removed;
}

bool ZPlatformMessageQueue::Get(ZPlatformMessage& out) {
  for (;;) {
    // Peek has already filled the message, so a caller that gets false can still read the exit
    // code from wParam. An early wake-up just leads to another look.
    if (Peek(out, true)) return out.message != WM_QUIT;
    Wait(-1);
  }
}

void ZPlatformMessageQueue::SetSleeperForTesting(Sleeper sleeper) { g_Sleeper.store(sleeper, std::memory_order_release); }

void ZPlatformMessageQueue::Wait(int32_t maxMilliseconds) {
  int64_t timeout;
  int sourceDescriptor;
  {
    std::lock_guard<ZMutex> hold(mutex_);
    if (!messages_.empty()) return;
    int64_t next = NextDueLocked();
    // An overdue timer gives 0 and a far one is capped to what poll's int can hold. With the next
    // tick due at 1040 and the clock at 1000 the time-out is 40.
    timeout = next == INT64_MAX ? -1 : std::clamp<int64_t>(next - ZClock::Now(), 0, INT32_MAX);
    sourceDescriptor = source_ ? source_->Descriptor() : -1;
  }
  // The caller's limit can only shorten the wait: 40 with a limit of 16 becomes 16, and so does an
  // endless -1.
  if (maxMilliseconds >= 0 && (timeout < 0 || timeout > maxMilliseconds)) timeout = maxMilliseconds;
  if (Sleeper sleeper = g_Sleeper.load(std::memory_order_acquire)) {
    sleeper(int32_t(timeout));
    return;
  }
  pollfd fds[2];
  int count = 0;
  if (wakeDescriptor_ >= 0) fds[count++] = {wakeDescriptor_, POLLIN, 0};
  if (sourceDescriptor >= 0) fds[count++] = {sourceDescriptor, POLLIN, 0};
  // Runs unlocked so that other threads can post. A post that slips in after the lock was released
  // is not lost: the eventfd counter is already above zero and poll returns at once.
  poll(fds, nfds_t(count), int(timeout));
  if (wakeDescriptor_ >= 0) {
    uint64_t drained;
    // One read resets the counter to zero however many wakes it collected. Without it the
    // descriptor would stay readable and later waits would return immediately.
    ssize_t ignored = read(wakeDescriptor_, &drained, sizeof(drained));
    (void)ignored;
  }
}

// Pass a WM_DROPFILES message only after removing it from the queue, and only once, since its drop
// is deleted here. The procedure pointer is copied under the lock and called outside it, so a
// procedure may post, invalidate or even unregister its own window.
int64_t ZPlatformMessageQueue::Dispatch(const ZPlatformMessage& message) {
  Procedure procedure = nullptr;
  {
    std::lock_guard<ZMutex> hold(mutex_);
    auto it = windows_.find(message.window);
    if (it != windows_.end()) procedure = it->second.procedure;
  }
  // A destructor does the freeing so that each return path is covered, including the one for an
  // unknown window. It holds a reference, so the message must stay unchanged during the call.
  struct DropRelease {
    const ZPlatformMessage& m;
    ~DropRelease() {
      if (m.message == WM_DROPFILES) delete ZPlatformDrop::FromWParam(m.wParam);
    }
  } release{message};
  if (message.message == WM_TIMER && message.lParam != 0) {
    auto callback = reinterpret_cast<TimerCallback>(intptr_t(message.lParam));
    callback(message.window, message.wParam);
    return 0;
  }
  if (!procedure) return 0;
  return procedure(message);
}

void ZPlatformMessageQueue::SetSource(Source* source) {
  {
    std::lock_guard<ZMutex> hold(mutex_);
    source_ = source;
  }
  // A thread already waiting polls the old source's descriptor; waking it makes it pick up the new
  // one.
  Wake();
}

ZPlatformMessageQueue::Source* ZPlatformMessageQueue::GetSource() const {
  std::lock_guard<ZMutex> hold(mutex_);
  return source_;
}

void ZPlatformMessageQueue::Wake() {
  if (wakeDescriptor_ < 0) return;
  uint64_t one = 1;
  // Adds 1 to the eventfd counter, so several wakes merge into one. The result can be ignored: a
  // write refused because the counter is full leaves the descriptor readable anyway.
  ssize_t ignored = write(wakeDescriptor_, &one, sizeof(one));
  (void)ignored;
}

int32_t ZPlatformMessageQueue::Count() const {
  std::lock_guard<ZMutex> hold(mutex_);
  return int32_t(messages_.size());
}

// Frees the drops directly instead of through ReleaseLocked, as the timers vanish and the paint
// flags are reset below. Windows stay registered with their procedure, user data and size.
void ZPlatformMessageQueue::Clear() {
  std::lock_guard<ZMutex> hold(mutex_);
  for (size_t i = 0; i < messages_.size(); ++i)
    if (messages_.at(i).message == WM_DROPFILES) delete ZPlatformDrop::FromWParam(messages_.at(i).wParam);
  messages_.clear();
  timers_.clear();
  for (auto& [id, w] : windows_) {
    w.hasUpdate = false;
    w.paintQueued = false;
  }
}
