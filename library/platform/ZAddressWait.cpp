/*
 * Puts a thread to sleep on a 32-bit atomic and wakes it again through the Linux futex system
 * call, made directly because the C library offers no wrapper.
 */
#include "library/platform/ZAddressWait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the kernel sleeps on the atomic's own 32 bits");

namespace {

long Futex(const std::atomic<uint32_t>& word, int operation, uint32_t value) {
  return syscall(SYS_futex, reinterpret_cast<const uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

} // namespace

void ZAddressWait::Wait(const std::atomic<uint32_t>& word, uint32_t expected) {
  // The null timeout sets no time limit. The result is dropped because callers check the word
  // again anyway.
  Futex(word, FUTEX_WAIT_PRIVATE, expected);
}

void ZAddressWait::WakeOne(const std::atomic<uint32_t>& word) { Futex(word, FUTEX_WAKE_PRIVATE, 1); }
