// ZHostRunQueue.h
//
// A host's hand-over between one producing and one consuming thread that neither waits
// nor allocates (a full queue drops the item and says so): how the run's host threads give
// the audio thread what the next block carries.
//
//   ZHostRunQueue<ZHostRunPoint, 1024> points;
//   points.Push(point);                     // one producer
//   while (points.Pop(point)) ...           // one consumer
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

template <class T, size_t N>
class ZHostRunQueue {
  static_assert((N & (N - 1)) == 0, "a power of two");

public:
  bool Push(const T& item) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= N) return false;
    items_[head & (N - 1)] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  bool Pop(T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    item = items_[tail & (N - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

private:
  std::array<T, N> items_{};
  std::atomic<size_t> head_{0};
  std::atomic<size_t> tail_{0};
};
