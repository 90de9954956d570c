// ZThisThread.h
//
// What the locks need to know about the calling thread: a stable non-zero numeric id, a
// way to give up the rest of its time slice and a processor pause hint for spin loops.
//
//   uint32_t me = ZThisThread::Id();
//   while (!ready.load()) ZThisThread::Pause();
#pragma once

#include <cstdint>

namespace zthread_detail {
// The calling thread's id once asked for, 0 before.
extern constinit thread_local uint32_t currentId;
uint32_t FetchId();
} // namespace zthread_detail

class ZThisThread {
public:
  // The kernel's id of the calling thread; never 0, the same for the thread's whole life.
  // Never blocks or allocates.
  static uint32_t Id() {
    uint32_t id = zthread_detail::currentId;
    return id != 0 ? id : zthread_detail::FetchId();
  }
  // Lets another ready thread run.
  static void Yield();
  // A hint inside a spin loop that the thread is waiting (x86 PAUSE).
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
};
