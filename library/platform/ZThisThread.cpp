/*
 * Caches the kernel's thread id per thread, so the system call runs on first use.
 */
#include "library/platform/ZThisThread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

constinit thread_local uint32_t zthread_detail::currentId = 0;

uint32_t zthread_detail::FetchId() {
  currentId = uint32_t(syscall(SYS_gettid));
  return currentId;
}

void ZThisThread::Yield() { sched_yield(); }
