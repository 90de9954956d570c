#include "library/platform/ZThisThread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

uint32_t ZThisThread::Id() {
  // The system call is made once per thread.
  thread_local uint32_t id = uint32_t(syscall(SYS_gettid));
  return id;
}

void ZThisThread::Yield() { sched_yield(); }
