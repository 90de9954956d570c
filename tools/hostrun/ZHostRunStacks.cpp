/*
 * Collects call chains in two ways: from other threads, by sending each a signal whose handler
 * unwinds its own stack into a shared buffer, and from heap hooks, which record calls made while
 * SetInHostCall marks the thread. Capture hands over through g_asked, g_answered and g_frames, one
 * thread at a time, while the hooks fill two fixed tables that HeapChains copies out. Both ways
 * keep bare addresses; Frames, Waiting and Idle look the names up later. Install has to come
 * first, since it sets the handler and the hooks.
 */
#include "tools/hostrun/ZHostRunStacks.h"

#include "library/platform/ZSymbolizer.h"

#include <dirent.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern "C" {
// Weak, so without a sanitizer runtime its address is null, Install skips the hooks and the heap
// tables stay empty.
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*))
    __attribute__((weak));
}

namespace ZHostRunStacks {
namespace {

constexpr int kDepth = 48;
// The default action of SIGURG is to ignore it, so one that arrives without a handler does not end
// the process.
constexpr int kSignal = SIGURG;

// One request at a time: the thread asked, its answer.
std::atomic<pid_t> g_asked{0};
// -1 while an answer is pending, otherwise the number of frames written to g_frames.
std::atomic<int> g_answered{-1};
uintptr_t g_frames[kDepth];

// The unwinder reads the call frame information, so chains pass through the C library
// and the signal frame; it was loaded at installation, so nothing allocates here.
int Unwind(uintptr_t* out, int capacity) {
  void* frames[kDepth + 8];
  // Two more than wanted are requested because two are dropped below: a capacity of 48 asks for 50
  // and leaves up to 48.
  const int n = backtrace(frames, std::min(capacity + 2, kDepth + 8));
  int k = 0;
  // The first two are this function and its caller (the handler or the heap hook).
  for (int i = 2; i < n && k < capacity; ++i) out[k++] = uintptr_t(frames[i]);
  return k;
}

void OnSignal(int, siginfo_t*, void*) {
  // A handler that starts after Capture gave up on its thread finds 0 or another thread's id here
  // and leaves the shared buffer alone.
  if (g_asked.load(std::memory_order_acquire) != pid_t(syscall(SYS_gettid))) return;
  const int n = Unwind(g_frames, kDepth);
  g_answered.store(n, std::memory_order_release);
}

// ---- Heap chains ---------------------------------------------------------------------------

thread_local bool t_inHostCall = false;
// Set while a hook records, since a heap call made by the unwinding itself would otherwise enter
// the hook again.
thread_local bool t_inHook = false;

// Fixed storage, because Note runs inside the heap hooks. Entries are only appended, so a reader
// may copy those below used while the audio thread adds more.
struct HeapTable {
  static constexpr int kEntries = 512;
  struct Entry {
    uint64_t hash;
    int depth;
    uintptr_t frames[kDepth];
    std::atomic<int64_t> count;
  };
  Entry entries[kEntries];
  std::atomic<int> used{0};
  std::atomic<int64_t> total{0};

  // Only marked host calls record, and those run on one audio thread at a time.
  void Note(const uintptr_t* frames, int depth) {
    // Counted before the table is searched, so the total still rises when the table is full: a
    // 513th distinct chain adds to total but gets no entry.
    total.fetch_add(1, std::memory_order_relaxed);
    uint64_t hash = 1469598103934665603ull;
    // The multiplication makes the order of the frames matter. Chains are matched by this value
    // alone, without comparing their frames.
    for (int i = 0; i < depth; ++i) hash = (hash ^ frames[i]) * 1099511628211ull;
    const int n = used.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
      if (entries[i].hash == hash) {
        entries[i].count.fetch_add(1, std::memory_order_relaxed);
        return;
      }
    if (n == kEntries) return;
    Entry& e = entries[n];
    e.hash = hash;
    e.depth = depth;
    std::memcpy(e.frames, frames, sizeof(uintptr_t) * size_t(depth));
    e.count.store(1, std::memory_order_relaxed);
    // Published last, so that a reader who loads the new number with acquire sees the entry's
    // depth and frames complete.
    used.store(n + 1, std::memory_order_release);
  }
};
HeapTable g_heap[2];

void NoteHeap(HeapKind kind) {
  if (!t_inHostCall || t_inHook) return;
  t_inHook = true;
  uintptr_t frames[kDepth];
  const int n = Unwind(frames, kDepth);
  g_heap[int(kind)].Note(frames, n);
  t_inHook = false;
}
void OnMalloc(const volatile void*, size_t) { NoteHeap(HeapKind::kAllocation); }
void OnFree(const volatile void* p) {
  // Freeing a null pointer releases nothing, so it is not counted.
  if (p) NoteHeap(HeapKind::kFree);
}

// The frames at a return address: its call, one byte back, inlined frames first.
std::vector<ZSymbolizer::Frame> FramesAt(uintptr_t pc) {
  return ZSymbolizer::Lookup(reinterpret_cast<const void*>(pc - 1));
}

bool Ours(const ZSymbolizer::Frame& frame) {
  if (!frame.Ours()) return false;
  // The exception guards' wrappers say nothing of where.
  for (const char* wrapper : {"library/core/string/ZException.h", "library/core/string/ZGuardReport.h", "ZVST3Guard.h"})
    if (frame.file.find(wrapper) != std::string::npos) return false;
  const std::string name = ZSymbolizer::QualifiedName(frame.function);
  for (const char* wrapper : {"ZGuard", "ZGuardVoid", "ZGuardReport", "ZGuardReportVoid", "ZVST3Guard"})
    if (name == wrapper) return false;
  return true;
}

} // namespace

void Install() {
  // The unwinder's library loads on its first use: here, not in a handler.
  void* warm[4];
  backtrace(warm, 4);
  struct sigaction action {};
  action.sa_sigaction = &OnSignal;
  // SA_RESTART resumes many of the system calls the signal interrupts; poll is not one of them and
  // returns early with EINTR.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(kSignal, &action, nullptr);
  if (__sanitizer_install_malloc_and_free_hooks) __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}

pid_t ThisThread() { return pid_t(syscall(SYS_gettid)); }

std::vector<pid_t> OtherThreads(const std::vector<pid_t>& except) {
  std::vector<pid_t> threads;
  const pid_t me = ThisThread();
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      const pid_t t = pid_t(std::atoi(e->d_name));
      // The directory entries "." and ".." convert to 0 and drop out here.
      if (t > 0 && t != me && std::find(except.begin(), except.end(), t) == except.end()) threads.push_back(t);
    }
    closedir(d);
  }
  return threads;
}

std::vector<Chain> Capture(const std::vector<pid_t>& threads) {
  static std::atomic<bool> busy{false};
  std::vector<Chain> chains;
  // One capture at a time (the watchdog and the dry-block sampler may meet).
  while (busy.exchange(true, std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (pid_t t : threads) {
    // The old answer is cleared before the thread is named; otherwise the loop below could take
    // the previous thread's count for this one's.
    g_answered.store(-1, std::memory_order_release);
    g_asked.store(t, std::memory_order_release);
    if (syscall(SYS_tgkill, getpid(), t, kSignal) != 0) continue;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    int n = -1;
    while ((n = g_answered.load(std::memory_order_acquire)) < 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    g_asked.store(0, std::memory_order_release);
    if (n <= 0) continue;
    Chain c;
    c.thread = t;
    c.frames.assign(g_frames, g_frames + n);
    chains.push_back(std::move(c));
  }
  busy.store(false, std::memory_order_release);
  return chains;
}

void SetInHostCall(bool inside) { t_inHostCall = inside; }

std::vector<Chain> HeapChains(HeapKind kind) {
  HeapTable& table = g_heap[int(kind)];
  std::vector<Chain> chains;
  const int n = table.used.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    Chain c;
    c.frames.assign(table.entries[i].frames, table.entries[i].frames + table.entries[i].depth);
    c.count = table.entries[i].count.load(std::memory_order_relaxed);
    chains.push_back(std::move(c));
  }
  std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) { return a.count > b.count; });
  return chains;
}

int64_t HeapCount(HeapKind kind) { return g_heap[int(kind)].total.load(std::memory_order_relaxed); }

std::vector<std::string> Frames(const Chain& chain, int limit) {
  static const bool all = std::getenv("HOSTRUN_ALL_FRAMES") != nullptr;
  std::vector<std::string> frames;
  for (uintptr_t pc : chain.frames) {
    for (const ZSymbolizer::Frame& frame : FramesAt(pc)) {
      // Tested for each frame rather than each address, as one address can yield several inlined
      // frames.
      if (int(frames.size()) >= limit) return frames;
      const std::string line = frame.Text();
      if ((all || Ours(frame)) && line.find("ZHostRunStacks") == std::string::npos) frames.push_back(line);
    }
  }
  return frames;
}

bool Waiting(const Chain& chain) {
  // Reads the frames directly instead of through Frames, whose filter keeps our own code, while
  // names such as futex belong to system libraries. Only the ten innermost addresses count: a wait
  // further out is not looked for.
  for (size_t i = 0; i < chain.frames.size() && i < 10; ++i)
    for (const ZSymbolizer::Frame& frame : FramesAt(chain.frames[i])) {
      const std::string text = frame.Text();
      for (const char* wait : {"LockContended", "ZAddressWait::Wait", "condition_variable", "ZSemaphore::Acquire",
                               "pthread_mutex_lock", "pthread_cond", "futex"})
        if (text.find(wait) != std::string::npos) return true;
    }
  return false;
}

bool Idle(const Chain& chain) {
  const std::vector<std::string> frames = Frames(chain, 2);
  // A chain without a frame of our own gives a finding nothing to name, so it counts as idle.
  if (frames.empty()) return true;
  for (const char* idle : {"ZPlatformMessageQueue::Wait", "ZTaskWorker::Run", "ZLightSemaphore::Lock", "ZSemaphore::Acquire",
                           "Frame::Run", "Run::HostThread", "Run::Watchdog", "Idle(int)", "Run::UIThread"})
    if (frames[0].find(idle) != std::string::npos) return true;
  return false;
}

std::string Describe(const Chain& chain, int limit, const char* indent) {
  std::string out;
  for (const std::string& f : Frames(chain, limit)) {
    out += indent;
    out += f;
    out += '\n';
  }
  return out;
}

} // namespace ZHostRunStacks
