#include "library/platform/ZRealTimeGuard.h"

const char* ZRealTimeGuard::KindName(Kind kind) {
  switch (kind) {
    case Kind::kWait: return "wait";
    case Kind::kRetry: return "retry";
    case Kind::kAllocation: return "allocation";
    case Kind::kFree: return "free";
    case Kind::kOffThread: return "off-thread acquisition";
    case Kind::kDryBlock: return "dry block";
  }
  return "?";
}

const char* ZRealTimeGuard::ScopeName(Scope scope) {
  switch (scope) {
    case Scope::kNone: return "unmarked";
    case Scope::kSetup: return "setup";
    case Scope::kStateLoad: return "state load";
    case Scope::kGraphRebuild: return "graph rebuild";
    case Scope::kTableRebuild: return "table rebuild";
    case Scope::kLatencyRebuild: return "latency rebuild";
    case Scope::kCrossoverResize: return "crossover resize";
    case Scope::kCabinetLoad: return "cabinet load";
    case Scope::kBandStorage: return "band storage";
  }
  return "?";
}

#ifdef SORVELIN_RT_GUARD

#include "library/platform/ZClock.h"
#include "library/platform/ZRealTimeGuardStore.h"
#include "library/platform/ZSanitizerBuild.h"
#include "library/platform/ZThisThread.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <unwind.h>

namespace zrtguard {

constinit std::atomic<int64_t> counts[ZRealTimeGuard::kKinds] = {};
constinit std::atomic<int64_t> dryBlocks[ZRealTimeGuard::kScopes] = {};
constinit std::atomic<uint64_t> nextRecord{0};
StoredRecord records[kRecordRing];

namespace {

using Kind = ZRealTimeGuard::Kind;
using Scope = ZRealTimeGuard::Scope;

// Blocks count as running while the latest one began at most this long ago (ms), the
// window the plug-in's controller path uses too.
constexpr int64_t kRunningWindow = 1024;
constexpr int kMaxScopes = 16;
constexpr int kMaxFailed = 32;
constexpr int kThreadSlots = 512;

// A thread inside a mark. Claimed at the outermost mark, given back when the last ends, so
// threads that come and go need no end-of-thread hook.
struct ThreadState {
  std::atomic<uint32_t> thread{0};  // 0: free
  std::atomic<uint8_t> scope{0};    // the innermost scope, read by other threads
  int audioDepth = 0;
  const char* entry = nullptr;
  int scopeDepth = 0;
  Scope scopes[kMaxScopes] = {};
  // Locks whose try failed in this call.
  const void* failed[kMaxFailed] = {};
  int failedCount = 0;
  // Inside the guard's own work: what it does there is not recorded.
  int inGuard = 0;
};

ThreadState slots[kThreadSlots];

// Initial-exec: reading it from inside the heap hooks must never allocate, also in a
// plug-in library loaded at run time.
constinit thread_local ThreadState* current __attribute__((tls_model("initial-exec"))) = nullptr;

ThreadState* Claim() {
  if (current) return current;
  const uint32_t me = ZThisThread::Id();
  for (ThreadState& s : slots) {
    uint32_t free = 0;
    if (s.thread.load(std::memory_order_relaxed) != 0) continue;
    if (!s.thread.compare_exchange_strong(free, me, std::memory_order_acq_rel)) continue;
    s.scope.store(0, std::memory_order_release);
    s.audioDepth = 0;
    s.entry = nullptr;
    s.scopeDepth = 0;
    s.failedCount = 0;
    s.inGuard = 0;
    current = &s;
    return &s;
  }
  return nullptr;  // more marked threads than slots: this one goes unwatched
}

void ReleaseIfIdle(ThreadState* s) {
  if (s->audioDepth > 0 || s->scopeDepth > 0) return;
  current = nullptr;
  s->thread.store(0, std::memory_order_release);
}

struct Unwind {
  void** pcs;
  int count;
  int max;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* arg) {
  auto* u = static_cast<Unwind*>(arg);
  if (u->count >= u->max) return _URC_END_OF_STACK;
  const uintptr_t ip = _Unwind_GetIP(context);
  if (ip == 0) return _URC_END_OF_STACK;
  u->pcs[u->count++] = reinterpret_cast<void*>(ip);
  return _URC_NO_REASON;
}

void Store(Kind kind, Scope scope, uint32_t thread, const char* entry, const char* what, uint32_t holder = 0) {
  counts[int(kind)].fetch_add(1, std::memory_order_relaxed);
  if (kind == Kind::kDryBlock) dryBlocks[int(scope)].fetch_add(1, std::memory_order_relaxed);
  const uint64_t n = nextRecord.fetch_add(1, std::memory_order_relaxed);
  StoredRecord& r = records[n % kRecordRing];
  r.sequence.store(0, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  constexpr auto kRelaxed = std::memory_order_relaxed;
  r.kind.store(kind, kRelaxed);
  r.scope.store(scope, kRelaxed);
  r.thread.store(thread, kRelaxed);
  r.holder.store(holder, kRelaxed);
  r.entry.store(entry, kRelaxed);
  r.what.store(what, kRelaxed);
  void* pcs[kRecordFrames];
  Unwind u{pcs, 0, kRecordFrames};
  _Unwind_Backtrace(&CollectFrame, &u);
  for (int f = 0; f < u.count; ++f) r.pcs[f].store(pcs[f], kRelaxed);
  r.frameCount.store(u.count, kRelaxed);
  r.sequence.store(n + 1, std::memory_order_release);
}

// Records on the calling thread, which has a state; nothing while the guard works.
void RecordOn(ThreadState* s, Kind kind, const char* what) {
  if (s->inGuard) return;
  ++s->inGuard;
  Store(kind, Scope(s->scope.load(std::memory_order_relaxed)), s->thread.load(std::memory_order_relaxed), s->entry,
        what);
  --s->inGuard;
}

ThreadState* AudioState() {
  ThreadState* s = current;
  return s && s->audioDepth > 0 ? s : nullptr;
}

} // namespace
} // namespace zrtguard

using namespace zrtguard;

ZRealTimeGuard::AudioCall::AudioCall(const char* entry, bool mark) : marked_(mark) {
  if (!mark) return;
  ThreadState* s = Claim();
  if (!s) return;
  if (s->audioDepth++ == 0) {
    s->entry = entry;
    s->failedCount = 0;
  }
}

ZRealTimeGuard::AudioCall::~AudioCall() {
  if (!marked_) return;
  ThreadState* s = current;
  if (!s || s->audioDepth == 0) return;
  if (--s->audioDepth == 0) {
    s->entry = nullptr;
    s->failedCount = 0;
  }
  ReleaseIfIdle(s);
}

ZRealTimeGuard::SetupScope::SetupScope(Scope scope) : marked_(scope != Scope::kNone) {
  if (!marked_) return;
  ThreadState* s = Claim();
  if (!s) return;
  if (s->scopeDepth < kMaxScopes) s->scopes[s->scopeDepth] = scope;
  ++s->scopeDepth;
  s->scope.store(uint8_t(scope), std::memory_order_release);
}

ZRealTimeGuard::SetupScope::~SetupScope() {
  if (!marked_) return;
  ThreadState* s = current;
  if (!s || s->scopeDepth == 0) return;
  --s->scopeDepth;
  const int top = s->scopeDepth < kMaxScopes ? s->scopeDepth : kMaxScopes;
  s->scope.store(top > 0 ? uint8_t(s->scopes[top - 1]) : 0, std::memory_order_release);
  ReleaseIfIdle(s);
}

bool ZRealTimeGuard::OnAudioThread() { return AudioState() != nullptr; }

ZRealTimeGuard::Scope ZRealTimeGuard::CurrentScope() {
  ThreadState* s = current;
  return s ? Scope(s->scope.load(std::memory_order_relaxed)) : Scope::kNone;
}

void ZRealTimeGuard::NoteWait(const void*, const char* what) {
  if (ThreadState* s = AudioState()) RecordOn(s, Kind::kWait, what);
}

void ZRealTimeGuard::NoteTry(const void* lock, bool held, const char* what) {
  ThreadState* s = AudioState();
  if (!s || s->inGuard) return;
  for (int i = 0; i < s->failedCount; ++i) {
    if (s->failed[i] != lock) continue;
    RecordOn(s, Kind::kRetry, what);
    return;
  }
  if (!held && s->failedCount < kMaxFailed) s->failed[s->failedCount++] = lock;
}

void ZRealTimeGuard::NoteRootAcquired(const void*, const char* what, int64_t lastBlock) {
  ThreadState* s = current;
  if (s && (s->audioDepth > 0 || s->scopeDepth > 0 || s->inGuard)) return;
  if (lastBlock == INT64_MIN) return;
  const int64_t age = ZClock::Now() - lastBlock;
  if (age > kRunningWindow || age < -kRunningWindow) return;
  Store(Kind::kOffThread, Scope::kNone, ZThisThread::Id(), nullptr, what);
}

void ZRealTimeGuard::NoteAllocation() {
  if (ThreadState* s = AudioState()) RecordOn(s, Kind::kAllocation, nullptr);
}

void ZRealTimeGuard::NoteFree() {
  if (ThreadState* s = AudioState()) RecordOn(s, Kind::kFree, nullptr);
}

void ZRealTimeGuard::CountDryBlockHeldBy(uint32_t holder, Scope takenIn) {
  Scope scope = Scope::kNone;
  if (holder != 0) {
    for (const ThreadState& t : slots) {
      if (t.thread.load(std::memory_order_acquire) != holder) continue;
      scope = Scope(t.scope.load(std::memory_order_acquire));
      break;
    }
  }
  if (scope == Scope::kNone) scope = takenIn;
  ThreadState* s = current;
  if (s && s->inGuard) return;
  if (s) ++s->inGuard;
  Store(Kind::kDryBlock, scope, s ? s->thread.load(std::memory_order_relaxed) : ZThisThread::Id(),
        s ? s->entry : nullptr, nullptr, holder);
  if (s) --s->inGuard;
}

// Where a sanitizer owns the heap its hooks serve; in plain builds the test support's heap
// functions (ZAllocationCounter.cpp) call the guard instead.
#ifdef SORVELIN_HEAP_SANITIZED
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
namespace {
void OnGuardMalloc(const volatile void*, size_t) { ZRealTimeGuard::NoteAllocation(); }
void OnGuardFree(const volatile void* p) {
  if (p) ZRealTimeGuard::NoteFree();
}

// True when `address` lies in the main program's own segments (read from the program
// headers the kernel passed it: no lock, no allocation).
bool InMainProgram(const void* address) {
  const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
  const size_t count = getauxval(AT_PHNUM);
  if (!headers || count == 0) return false;
  uintptr_t bias = 0;
  for (size_t i = 0; i < count; ++i)
    if (headers[i].p_type == PT_PHDR) bias = reinterpret_cast<uintptr_t>(headers) - headers[i].p_vaddr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  for (size_t i = 0; i < count; ++i) {
    if (headers[i].p_type != PT_LOAD) continue;
    const uintptr_t start = bias + headers[i].p_vaddr;
    if (at >= start && at < start + headers[i].p_memsz) return true;
  }
  return false;
}

// The sanitizers' hooks cannot be taken back, so only a guard in the main program
// installs them: a plug-in library that a host unloads would leave them pointing at
// nothing. A guard inside a library loaded at run time records no heap calls.
struct GuardHooks {
  GuardHooks() {
    if (InMainProgram(reinterpret_cast<const void*>(&OnGuardMalloc)))
      __sanitizer_install_malloc_and_free_hooks(OnGuardMalloc, OnGuardFree);
  }
} guardHooks;
} // namespace
#endif

#endif // SORVELIN_RT_GUARD
