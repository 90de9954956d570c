#include "library/gui/controls/ZOrderModel.h"

#include <algorithm>

int64_t ZOrderModel::Factorial(int32_t n) {
  int64_t f = 1;
  for (int32_t i = 2; i <= n; ++i) f *= i;
  return f;
}

void ZOrderModel::SetItemCount(int32_t count) {
  count_ = std::clamp(count, 0, kMaxItems);
  for (int32_t i = 0; i < count_; ++i) order_[i] = i;
}

void ZOrderModel::SetIndex(int64_t index) {
  index = std::clamp<int64_t>(index, 0, std::max<int64_t>(0, Factorial(count_) - 1));
  int32_t left[kMaxItems];
  for (int32_t i = 0; i < count_; ++i) left[i] = i;
  int32_t remaining = count_;
  for (int32_t p = 0; p < count_; ++p) {
    const int64_t f = Factorial(remaining - 1);
    const int32_t k = int32_t(index / f);
    index %= f;
    order_[p] = left[k];
    std::copy(left + k + 1, left + remaining, left + k);
    --remaining;
  }
}

int64_t ZOrderModel::GetIndex() const {
  int64_t index = 0;
  for (int32_t p = 0; p < count_; ++p) {
    int32_t smaller = 0;
    for (int32_t q = p + 1; q < count_; ++q) smaller += order_[q] < order_[p];
    index += smaller * Factorial(count_ - 1 - p);
  }
  return index;
}
