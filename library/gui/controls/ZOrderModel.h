// ZOrderModel.h
//
// The order of 2 to 12 items as a permutation: position p shows item Order(p). The value
// an order editor binds stores the permutation's index (0 .. n! - 1, the identity 0).
//
//   ZOrderModel m;  m.SetItemCount(3);  m.SetIndex(5);   // order 2, 1, 0
//
// A plain value.
#pragma once

#include <cstdint>

class ZOrderModel {
public:
  static constexpr int32_t kMaxItems = 12;

  // The identity order of `count` items (held to 0 .. 12).
  void SetItemCount(int32_t count);
  int32_t GetItemCount() const { return count_; }
  // The permutation of that index (Lehmer code, first position most significant); held
  // to 0 .. n! - 1.
  void SetIndex(int64_t index);
  int64_t GetIndex() const;
  int32_t Order(int32_t position) const { return order_[position]; }
  static int64_t Factorial(int32_t n);

private:
  int32_t count_ = 0;
  int32_t order_[kMaxItems] = {};
};
