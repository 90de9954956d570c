// ZRealTimeGuard.h
//
// The real-time guard of the test builds (compiled with SORVELIN_RT_GUARD, which the
// sanitizer configurations set). A thread marked as the audio thread for a host's process
// call has recorded: every waiting call on a lock it does not already hold (whether or not
// it had to wait), every retry of a try that failed earlier in the same call, every heap
// allocation and every free. Off the audio thread, the root plug-in's processing and
// parameter locks record each acquisition made while blocks run outside a marked set-up
// scope; and a block that passes its input on because a try failed is counted with the
// set-up scope its busy lock's holder is in. ZRealTimeWatch.h reads what was recorded.
//
//   ZRealTimeGuard::AudioCall call("VST 3 process");          // an entry's process call
//   ZRealTimeGuard::SetupScope setup(ZRealTimeGuard::Scope::kStateLoad);
//   if (!lock.Lock(false, true, false)) {
//     ZRealTimeGuard::CountDryBlock(lock);                     // any ZLockable
//     PassThrough(...);
//   }
//
// Without SORVELIN_RT_GUARD every mark is an empty object and every hook an empty inline
// function: the product carries nothing of the guard. Any thread; the marks and hooks
// never wait and never allocate.
#pragma once

#include <cstdint>

class ZRealTimeGuard {
public:
#ifdef SORVELIN_RT_GUARD
  static constexpr bool kEnabled = true;
#else
  static constexpr bool kEnabled = false;
#endif

  // What a record is.
  enum class Kind : uint8_t {
    kWait,          // a waiting lock call on the audio thread
    kRetry,         // a try on the audio thread of a lock whose try failed earlier in the call
    kAllocation,    // a heap allocation on the audio thread
    kFree,          // a free on the audio thread
    kOffThread,     // the root's processing or parameter lock taken off the audio thread while blocks run
    kDryBlock,      // a block passed its input on because a try failed
  };
  static constexpr int kKinds = 6;

  // The set-ups that may hold the root's locks while blocks run. kNone: no marked scope.
  enum class Scope : uint8_t {
    kNone,
    kSetup,            // activation, rate, block size, oversampling
    kStateLoad,        // host state, preset, undo or redo of a settings step
    kGraphRebuild,     // after a module's Enabled change
    kTableRebuild,     // parameter-table clear or rebuild
    kLatencyRebuild,
    kCrossoverResize,  // a crossover rebuild that changes its sizes (type or slope)
    kCabinetLoad,
    kBandStorage,      // the rotary's band storage completed for loaded or automated bands
  };
  static constexpr int kScopes = 9;
  static const char* KindName(Kind kind);
  static const char* ScopeName(Scope scope);

#ifdef SORVELIN_RT_GUARD
  // Marks the calling thread as the audio thread until destroyed; nested marks keep the
  // outermost call's name. `entry` is a static text naming the call. With `mark` false
  // nothing is marked (a call that is the audio thread's only on some threads).
  class AudioCall {
  public:
    explicit AudioCall(const char* entry, bool mark = true);
    ~AudioCall();
    AudioCall(const AudioCall&) = delete;
    AudioCall& operator=(const AudioCall&) = delete;

  private:
    bool marked_;
  };
  // Marks a set-up scope of `scope`'s kind on the calling thread until destroyed; scopes
  // nest (the innermost names the thread's scope). kNone marks nothing.
  class SetupScope {
  public:
    explicit SetupScope(Scope scope);
    ~SetupScope();
    SetupScope(const SetupScope&) = delete;
    SetupScope& operator=(const SetupScope&) = delete;

  private:
    bool marked_;
  };

  static bool OnAudioThread();
  static Scope CurrentScope();

  // Hooks of the locks. `lock` identifies the lock; `what` (static text, may be null)
  // names it in the record.
  // A waiting call on a lock the calling thread does not hold.
  static void NoteWait(const void* lock, const char* what);
  // A try, and whether it took the lock.
  static void NoteTry(const void* lock, bool held, const char* what);
  // The root's processing or parameter lock newly held by the calling thread; `lastBlock`
  // is the start of the root's latest block (ZClock milliseconds), or INT64_MIN before the
  // first one.
  static void NoteRootAcquired(const void* lock, const char* what, int64_t lastBlock);
  // The heap hooks.
  static void NoteAllocation();
  static void NoteFree();

  // A block passed dry because `busy` could not be taken. Any lock with GuardHolder() and
  // GuardTakenIn() (every ZLockable in these builds).
  template <class Lock>
  static void CountDryBlock(const Lock& busy) {
    CountDryBlockHeldBy(busy.GuardHolder(), busy.GuardTakenIn());
  }
  // The same by the holder's thread id (0: unknown or gone): keyed by the scope the holder
  // is in now, else by `takenIn`, the scope the lock was last taken in (a holder may let go
  // and leave its set-up between the failed try and the count).
  static void CountDryBlockHeldBy(uint32_t holder, Scope takenIn = Scope::kNone);
#else
  class AudioCall {
  public:
    explicit AudioCall(const char*, bool = true) {}
  };
  class SetupScope {
  public:
    explicit SetupScope(Scope) {}
  };
  static bool OnAudioThread() { return false; }
  static Scope CurrentScope() { return Scope::kNone; }
  static void NoteWait(const void*, const char*) {}
  static void NoteTry(const void*, bool, const char*) {}
  static void NoteRootAcquired(const void*, const char*, int64_t) {}
  static void NoteAllocation() {}
  static void NoteFree() {}
  template <class Lock>
  static void CountDryBlock(const Lock&) {}
  static void CountDryBlockHeldBy(uint32_t, Scope = Scope::kNone) {}
#endif
};
