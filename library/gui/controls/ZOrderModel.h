// ZOrderModel.h
//
// The order of up to 12 items as a permutation: position p shows item Order(p). The value
// an order editor binds stores the permutation's index in a factorial number system
// (position 0 the least significant digit, radix n, then n - 1, ...), the identity 0 and
// the reversed order n! - 1. An index of n! or more decodes as index mod n!, so a value
// written for more items still gives an order.
//
//   ZOrderModel m;  m.SetItemCount(3);
//   m.SetIndex(1);                 // order 1, 0, 2
//   m.MoveItem(0, 2);              // order 0, 2, 1; index 3
//
// A plain value; with a lock attached every operation holds it.
#pragma once

#include <cstdint>

class ZLockable;

class ZOrderModel {
public:
  static constexpr int32_t kMaxItems = 12;
  // 12! - 1: the largest index, what a normalised value of 1 stands for.
  static constexpr int32_t kLargestIndex = 479001599;

  // The identity order of `count` items (held to 0 .. 12), index 0.
  void SetItemCount(int32_t count);
  int32_t GetItemCount() const { return count_; }
  // The index (negative: 0), then the order from it.
  void SetIndex(int64_t index);
  int32_t GetIndex() const { return index_; }
  // The order from the index (beyond n! - 1: as index mod n!).
  void UpdateOrder();
  // The index from the order.
  void UpdateIndex();
  // The item at `from` goes to `to`, the ones between move one place toward `from`; then
  // the index follows. Positions outside 0 .. n - 1 change nothing.
  void MoveItem(int32_t from, int32_t to);
  int32_t Order(int32_t position) const { return position >= 0 && position < count_ ? order_[position] : -1; }
  // The position that shows `item` (-1: none).
  int32_t PositionOf(int32_t item) const;
  // Replaces the order (a permutation of 0 .. n - 1 is the caller's promise), then the index.
  void SetOrder(const int32_t* order);
  void SetLock(ZLockable* lock) { lock_ = lock; }
  static int64_t Factorial(int32_t n);

private:
  void DecodeIndex();
  void EncodeIndex();
  int32_t count_ = 0;
  int32_t index_ = 0;
  int32_t order_[kMaxItems] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  ZLockable* lock_ = nullptr;
};
