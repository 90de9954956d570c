// The real-time guard over every lock kind, the heap and the event posts: one table of
// what a marked audio call (or an unmarked thread) does and what the guard must record.

#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZEvent.h"
#include "library/core/sync/ZEventLock.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/core/sync/ZReadWriteLock.h"
#include "library/core/sync/ZSemaphoreLock.h"
#include "library/core/sync/ZSpinLock.h"
#include "library/core/sync/testing/ZFrameworkRunningScope.h"
#include "library/core/sync/testing/ZHeldLock.h"
#include "library/platform/ZClock.h"
#include "library/platform/ZMutex.h"
#include "library/platform/ZRealTimeWatch.h"
#include "library/platform/ZSharedMutex.h"
#include "library/platform/ZSymbolizer.h"
#include "library/platform/x11/ZPlatformMessageQueue.h"
#include "plugin/core/ZModuleLock.h"
#include "plugin/core/testing/ZLockHolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Kind = ZRealTimeGuard::Kind;
using Scope = ZRealTimeGuard::Scope;

struct Note {
  ZEventQueue* queue;
  int value;
};

struct Listener : ZEventReceiver {
  void OnNote(const Note&) { ++heard; }
  int heard = 0;
};

// Keeps the compiler from dropping an allocation.
void* Keep(void* p) {
  asm volatile("" : : "g"(p) : "memory");
  return p;
}

// Holds a standard-style lock (lock/unlock) on a thread of its own until destroyed.
template <class Lock>
class Holding {
public:
  explicit Holding(Lock& lock) : lock_(lock), thread_([this] {
    lock_.lock();
    held_.store(true);
    while (!release_.load()) std::this_thread::yield();
    lock_.unlock();
  }) {
    while (!held_.load()) std::this_thread::yield();
  }
  ~Holding() {
    release_.store(true);
    thread_.join();
  }

private:
  Lock& lock_;
  std::atomic<bool> held_{false}, release_{false};
  std::thread thread_;
};

// Every lock kind once, a chained pair (a module's lock chained to its root's) and a root
// lock the guard watches, plus events with a subscriber.
struct Fixture {
  ZCriticalSection section;
  ZModuleLock root;
  ZModuleLock module;
  ZReadWriteLock readWrite;
  ZSpinLock spin;
  ZSemaphore counts{1, 10};
  ZSemaphoreLock semaphore{&counts};
  ZMutex mutex;
  ZSharedMutex shared;
  std::unique_ptr<Holding<ZMutex>> mutexHolder;
  std::unique_ptr<Holding<ZSharedMutex>> sharedHolder;
  std::atomic<int64_t> lastBlock{INT64_MIN};
  ZEventQueue queue;
  Listener listener;
  std::array<ZEventT<Note>, 33> events;
  ZEventT<Note> quiet;
  std::unique_ptr<ZLockHolder> holder;
  // A hold that gives up after a bound: a call that waits for it fails the case, not hangs.
  std::unique_ptr<ZHeldLock> bounded;
  void* block = nullptr;

  Fixture() {
    module.ChainTo(&root);
#ifdef SORVELIN_RT_GUARD
    root.WatchAcquisitions("root processing lock", &lastBlock);
#endif
    for (auto& e : events) e.Subscribe(&listener, &Listener::OnNote);
  }
  ~Fixture() {
    mutexHolder.reset();
    sharedHolder.reset();
    holder.reset();
    bounded.reset();
    std::free(block);
  }
  // The queue's inline room taken, so one more entry allocates.
  void FillQueue() {
    for (int i = 0; i < 32; ++i) events[size_t(i)].ExecuteLater(&queue, {nullptr, i});
    queue.Count();
  }
};

// Counts of each kind a case must leave (in Kind order).
struct Expect {
  int64_t waits, retries, allocations, frees, offThread, dryBlocks;
};
// At least one (a count that depends on the container's growth policy).
constexpr int64_t kSome = -1;

struct Case {
  const char* name;
  // Unmarked, before the call.
  std::function<void(Fixture&)> prepare;
  // Marked as the audio thread unless `offAudio`.
  std::function<void(Fixture&)> run;
  bool offAudio;
  Expect expect;
};

const Case kCases[] = {
    {"a waiting call on a free section", nullptr,
     [](Fixture& f) {
       f.section.Lock(true, true, false);
       f.section.Unlock(true);
     },
     false, {1, 0, 0, 0, 0, 0}},
    {"a waiting call on a section held elsewhere", nullptr, nullptr, false, {1, 0, 0, 0, 0, 0}},  // below
    {"re-entry of a section the call took by a try", nullptr,
     [](Fixture& f) {
       f.section.Lock(false, true, false);
       f.section.Lock(true, true, false);
       f.section.Unlock(true);
       f.section.Unlock(true);
     },
     false, {0, 0, 0, 0, 0, 0}},
    {"chained re-entry: the module's lock while the root is held", nullptr,
     [](Fixture& f) {
       f.root.Lock(false, true, false);
       f.module.Lock(true, true, false);
       f.module.Unlock(true);
       f.root.Unlock(true);
     },
     false, {0, 0, 0, 0, 0, 0}},
    {"the module's lock without its root", nullptr,
     [](Fixture& f) {
       f.module.Lock(true, true, false);
       f.module.Unlock(true);
     },
     false, {1, 0, 0, 0, 0, 0}},
    {"a failed try", [](Fixture& f) { f.holder = std::make_unique<ZLockHolder>(f.section); },
     [](Fixture& f) { f.section.Lock(false, true, false); }, false, {0, 0, 0, 0, 0, 0}},
    {"a try loop", [](Fixture& f) { f.holder = std::make_unique<ZLockHolder>(f.section); },
     [](Fixture& f) {
       for (int i = 0; i < 3; ++i) f.section.Lock(false, true, false);
     },
     false, {0, 2, 0, 0, 0, 0}},
    {"a try of the root after the module's try failed",
     [](Fixture& f) { f.holder = std::make_unique<ZLockHolder>(f.root); },
     [](Fixture& f) {
       f.module.Lock(false, true, false);
       f.root.Lock(false, true, false);
     },
     false, {0, 1, 0, 0, 0, 0}},
    {"tries of different locks", [](Fixture& f) { f.holder = std::make_unique<ZLockHolder>(f.section); },
     [](Fixture& f) {
       f.section.Lock(false, true, false);
       if (f.readWrite.Lock(false, true, false)) f.readWrite.Unlock(true);
     },
     false, {0, 0, 0, 0, 0, 0}},
    {"a read-write lock, shared and exclusive", nullptr,
     [](Fixture& f) {
       f.readWrite.Lock(true, false, false);
       f.readWrite.Unlock(false);
       f.readWrite.Lock(true, true, false);
       f.readWrite.Unlock(true);
     },
     false, {2, 0, 0, 0, 0, 0}},
    {"a read-write lock's re-entry", nullptr,
     [](Fixture& f) {
       f.readWrite.Lock(false, true, false);
       f.readWrite.Lock(true, true, false);
       f.readWrite.Lock(true, false, false);
       f.readWrite.Unlock(false);
       f.readWrite.Unlock(true);
       f.readWrite.Unlock(true);
     },
     false, {0, 0, 0, 0, 0, 0}},
    {"a read-write try loop", [](Fixture& f) { f.holder = std::make_unique<ZLockHolder>(f.readWrite); },
     [](Fixture& f) {
       f.readWrite.Lock(false, false, false);
       f.readWrite.Lock(false, true, false);
     },
     false, {0, 1, 0, 0, 0, 0}},
    {"a spin lock", nullptr,
     [](Fixture& f) {
       f.spin.lock();
       f.spin.unlock();
       if (f.spin.try_lock()) f.spin.unlock();
     },
     false, {1, 0, 0, 0, 0, 0}},
    {"a semaphore lock: a wait, then a try loop on no count", nullptr,
     [](Fixture& f) {
       f.semaphore.Lock(true, true, false);
       f.semaphore.Lock(false, true, false);
       f.semaphore.Lock(false, true, false);
     },
     false, {1, 1, 0, 0, 0, 0}},
    {"a standard mutex routed through the framework", nullptr,
     [](Fixture& f) {
       f.mutex.lock();
       f.mutex.unlock();
       if (f.mutex.try_lock()) f.mutex.unlock();
     },
     false, {1, 0, 0, 0, 0, 0}},
    {"a standard mutex's try loop", [](Fixture& f) { f.mutexHolder = std::make_unique<Holding<ZMutex>>(f.mutex); },
     [](Fixture& f) {
       for (int i = 0; i < 2; ++i)
         if (f.mutex.try_lock()) f.mutex.unlock();
     },
     false, {0, 1, 0, 0, 0, 0}},
    {"a shared mutex, shared and exclusive", nullptr,
     [](Fixture& f) {
       f.shared.lock_shared();
       f.shared.unlock_shared();
       f.shared.lock();
       f.shared.unlock();
     },
     false, {2, 0, 0, 0, 0, 0}},
    {"a shared mutex's try loop",
     [](Fixture& f) { f.sharedHolder = std::make_unique<Holding<ZSharedMutex>>(f.shared); },
     [](Fixture& f) {
       if (f.shared.try_lock_shared()) f.shared.unlock_shared();
       if (f.shared.try_lock()) f.shared.unlock();
     },
     false, {0, 1, 0, 0, 0, 0}},
    {"a semaphore lock's try takes no waiting lock inside", nullptr,
     [](Fixture& f) { f.semaphore.Lock(false, true, false); }, false, {0, 0, 0, 0, 0, 0}},
    {"the event lock", nullptr, [](Fixture&) { ZEventLock hold; }, false, {1, 0, 0, 0, 0, 0}},
    {"malloc", nullptr, [](Fixture& f) { f.block = Keep(std::malloc(64)); }, false, {0, 0, 1, 0, 0, 0}},
    {"free", [](Fixture& f) { f.block = Keep(std::malloc(64)); },
     [](Fixture& f) {
       std::free(Keep(f.block));
       f.block = nullptr;
     },
     false, {0, 0, 0, 1, 0, 0}},
    {"new and delete", nullptr, [](Fixture&) { delete static_cast<int*>(Keep(new int(3))); }, false,
     {0, 0, 1, 1, 0, 0}},
    {"a fire without subscribers", nullptr, [](Fixture& f) { f.quiet.ExecuteImmediately({nullptr, 0}); }, false,
     {0, 0, 0, 0, 0, 0}},
    {"a fire with subscribers while another thread holds the event lock",
     [](Fixture& f) { f.bounded = std::make_unique<ZHeldLock>(ZEventLock::Section()); },
     [](Fixture& f) { f.events[0].ExecuteImmediately({nullptr, 0}); }, false, {0, 0, 0, 0, 0, 0}},
    {"a plain post beyond the inline room", [](Fixture& f) { f.FillQueue(); },
     [](Fixture& f) { f.events[32].AppendPendingEvent(&f.queue, {nullptr, 32}); }, false, {kSome, 0, kSome, 0, 0, 0}},
    {"the same post off the audio thread", [](Fixture& f) { f.FillQueue(); },
     [](Fixture& f) { f.events[32].AppendPendingEvent(&f.queue, {nullptr, 32}); }, true, {0, 0, 0, 0, 0, 0}},
    {"a coalescing post beyond the inline room", [](Fixture& f) { f.FillQueue(); },
     [](Fixture& f) { f.events[32].ExecuteLater(&f.queue, {nullptr, 32}); }, false, {0, 0, 0, 0, 0, 0}},
    {"a try post that wakes the message thread while another thread holds the event lock",
     [](Fixture& f) {
       ZPlatformMessageQueue::GUI();
       f.queue.SetWake([] { ZPlatformMessageQueue::GUI().Wake(); });
       f.bounded = std::make_unique<ZHeldLock>(ZEventLock::Section());
     },
     [](Fixture& f) { f.events[0].TryExecuteLater(&f.queue, {nullptr, 0}); }, false, {0, 0, 0, 0, 0, 0}},
    {"the root taken off the audio thread while blocks run",
     [](Fixture& f) { f.lastBlock.store(ZClock::Now()); },
     [](Fixture& f) {
       f.module.Lock(true, true, false);
       f.root.Lock(true, true, false);
       f.root.Unlock(true);
       f.module.Unlock(true);
     },
     true, {0, 0, 0, 0, 1, 0}},
    {"the root taken off the audio thread before any block", nullptr,
     [](Fixture& f) {
       f.root.Lock(true, true, false);
       f.root.Unlock(true);
     },
     true, {0, 0, 0, 0, 0, 0}},
    {"the root taken in a marked set-up while blocks run", [](Fixture& f) { f.lastBlock.store(ZClock::Now()); },
     [](Fixture& f) {
       ZRealTimeGuard::SetupScope setup(Scope::kStateLoad);
       f.root.Lock(true, true, false);
       f.root.Unlock(true);
     },
     true, {0, 0, 0, 0, 0, 0}},
    {"the root taken by the audio call itself", [](Fixture& f) { f.lastBlock.store(ZClock::Now()); },
     [](Fixture& f) {
       if (f.root.Lock(false, true, false)) f.root.Unlock(true);
     },
     false, {0, 0, 0, 0, 0, 0}},
};

// Without the guard the calls still must not wait for a lock another thread holds; only
// the counts are left out.
TEST(ZRealTimeGuardThreads, RecordsWhatTheAudioThreadMustNotDo) {
  ZFrameworkRunningScope running;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The holder of this case lets go once the guard has recorded the wait.
    if (!c.run && !ZRealTimeGuard::kEnabled) continue;
    Fixture f;
    if (c.prepare) c.prepare(f);
    ZRealTimeWatch watch;
    if (!c.run) {
      // A wait on a section another thread holds: the holder lets go once the wait is on
      // record (the guard records before waiting), so the call returns.
      std::atomic<bool> held{false};
      std::thread holder([&] {
        f.section.Lock(true, true, false);
        held.store(true);
        while (watch.Count(Kind::kWait) == 0) std::this_thread::yield();
        f.section.Unlock(true);
      });
      while (!held.load()) std::this_thread::yield();
      {
        ZRealTimeGuard::AudioCall call("test call");
        f.section.Lock(true, true, false);
        f.section.Unlock(true);
      }
      holder.join();
    } else if (c.offAudio) {
      c.run(f);
    } else {
      ZRealTimeGuard::AudioCall call("test call");
      c.run(f);
    }
    const int64_t got[] = {watch.Count(Kind::kWait),       watch.Count(Kind::kRetry), watch.Count(Kind::kAllocation),
                           watch.Count(Kind::kFree),       watch.Count(Kind::kOffThread),
                           watch.Count(Kind::kDryBlock)};
    const int64_t want[] = {c.expect.waits, c.expect.retries, c.expect.allocations,
                            c.expect.frees, c.expect.offThread, c.expect.dryBlocks};
    if (f.bounded) {
      EXPECT_FALSE(f.bounded->GaveUp()) << "the call waited for the lock";
    }
    if (!ZRealTimeGuard::kEnabled) continue;
    for (int k = 0; k < ZRealTimeGuard::kKinds; ++k) {
      if (want[k] == kSome) {
        EXPECT_GT(got[k], 0) << ZRealTimeGuard::KindName(Kind(k));
      } else {
        EXPECT_EQ(got[k], want[k]) << ZRealTimeGuard::KindName(Kind(k)) << "\n" << watch.Describe();
      }
    }
  }
}

// A dry block is counted with the set-up scope its busy lock's holder is in; only one whose
// holder is in no marked set-up is a fault.
TEST(ZRealTimeGuardThreads, DryBlocksAreKeyedByTheBusyLocksHolderScope) {
  ZModuleLock root;
  ZModuleLock module;
  module.ChainTo(&root);
  ZRealTimeWatch watch;
  // Whether the block passed dry.
  auto block = [&] {
    ZRealTimeGuard::AudioCall call("test call");
    if (module.Lock(false, true, false)) {
      module.Unlock(true);
      return false;
    }
    ZRealTimeGuard::CountDryBlock(module);
    return true;
  };
  {
    ZLockHolder loading(root, Scope::kStateLoad);
    EXPECT_TRUE(block());
    EXPECT_TRUE(block());
  }
  {
    ZLockHolder cabinet(root, Scope::kCabinetLoad);
    EXPECT_TRUE(block());
  }
  {
    ZLockHolder editing(root);
    EXPECT_TRUE(block());
  }
  EXPECT_FALSE(block());  // free: no dry block
  // A holder that lets go (and leaves its set-up) between the failed try and the count:
  // the scope it took the lock in.
  for (const Scope scope : {Scope::kSetup, Scope::kNone}) {
    ZLockHolder holder(root, scope);
    {
      ZRealTimeGuard::AudioCall call("test call");
      EXPECT_FALSE(module.Lock(false, true, false));
    }
    holder.Release();
    ZRealTimeGuard::AudioCall call("test call");
    ZRealTimeGuard::CountDryBlock(module);
  }
  if (!ZRealTimeGuard::kEnabled) return;  // the counts below are the guard's
  EXPECT_EQ(watch.DryBlocks(Scope::kStateLoad), 2);
  EXPECT_EQ(watch.DryBlocks(Scope::kCabinetLoad), 1);
  EXPECT_EQ(watch.DryBlocks(Scope::kSetup), 1);
  EXPECT_EQ(watch.DryBlocks(Scope::kNone), 2);
  EXPECT_EQ(watch.Count(Kind::kDryBlock), 6);
  EXPECT_EQ(watch.Faults(), 2) << watch.Describe();
}

// What a test host prints: the kind, the call, the lock and where it happened, the first
// frame being the function that took the lock. The sanitizer's symbolizer names its file and
// line; without it (a plain build, or the symbol tables forced) the modules' own symbol
// tables name the function, with the module and an offset that is the call's.
TEST(ZRealTimeGuardThreads, ARecordSaysWhereItHappened) {
  if (!ZRealTimeGuard::kEnabled) GTEST_SKIP() << "the guard is not built into this configuration";
  const std::string body = "ZRealTimeGuardThreads_ARecordSaysWhereItHappened_Test::TestBody()";
  for (const ZSymbolizer::Source source : {ZSymbolizer::Source::kBest, ZSymbolizer::Source::kSymbolTable}) {
    const bool lines = source == ZSymbolizer::Source::kBest && ZSymbolizer::HasSanitizerSymbolizer();
    SCOPED_TRACE(lines ? "the sanitizer's symbolizer" : "the symbol tables");
    const ZSymbolizer::Source previous = ZSymbolizer::GetSource();
    ZSymbolizer::SetSource(source);
    ZCriticalSection section;
    ZRealTimeWatch watch;
    {
      ZRealTimeGuard::AudioCall outer("outer call");
      ZRealTimeGuard::AudioCall inner("inner call");
      section.Lock(true, true, false);
      section.Unlock(true);
    }
    EXPECT_FALSE(ZRealTimeGuard::OnAudioThread());
    const std::vector<ZRealTimeWatch::Record> records = watch.Records();
    const std::string described = watch.Describe();
    ZSymbolizer::SetSource(previous);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, Kind::kWait);
    EXPECT_STREQ(records[0].entry, "outer call");
    EXPECT_STREQ(records[0].what, "critical section");
    ASSERT_FALSE(records[0].frames.empty()) << described;
    const std::string& first = records[0].frames[0];
    EXPECT_NE(first.find(body), std::string::npos) << described;
    if (lines) {
      EXPECT_NE(first.find(" plugin/core/ZRealTimeGuard_test.cpp:"), std::string::npos)
          << "no file and line: the sanitizer's symbolizer, llvm-symbolizer (Debian package llvm-14), is missing\n"
          << described;
    } else {
      char self[4096];
      const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
      ASSERT_GT(n, 0);
      const std::string path(self, size_t(n));
      const std::string module = " " + path.substr(path.rfind('/') + 1) + "+0x";
      const size_t at = first.rfind(module);
      ASSERT_NE(at, std::string::npos) << described;
      const uintptr_t offset = std::strtoull(first.c_str() + at + module.size(), nullptr, 16);
      // The offset is that of a call the record's stack holds, from the program's load bias.
      bool call = false;
      for (void* pc : records[0].pcs) {
        Dl_info info{};
        link_map* map = nullptr;
        if (!dladdr1(pc, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map) continue;
        call = call || uintptr_t(pc) - 1 - map->l_addr == offset;
      }
      EXPECT_TRUE(call) << std::hex << offset << "\n" << described;
    }
    EXPECT_NE(described.find("wait on thread"), std::string::npos);
    EXPECT_NE(watch.Summary().find("waits 1"), std::string::npos) << watch.Summary();
  }
}

} // namespace
