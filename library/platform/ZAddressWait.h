// ZAddressWait.h
//
// Sleeping on a 32-bit atomic word: the building block of locks that stay in user space
// while free and call the kernel only to sleep and to wake sleepers. Only threads of this
// process wait on a word.
//
//   while (word.load() == busy) ZAddressWait::Wait(word, busy);   // sleeps while unchanged
//   word.store(free); ZAddressWait::WakeOne(word);
//
// Any thread; never allocates. Wait may return early (a signal, a spurious wake): callers
// check the word again.
#pragma once

#include <atomic>
#include <cstdint>

class ZAddressWait {
public:
  // Sleeps while the word holds `expected` (checked atomically against a wake), until a
  // WakeOne on the word. Returns at once when it holds another value.
  static void Wait(const std::atomic<uint32_t>& word, uint32_t expected);
  // Wakes one thread sleeping on the word, if any.
  static void WakeOne(const std::atomic<uint32_t>& word);
};
