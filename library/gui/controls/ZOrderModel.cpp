#include "library/gui/controls/ZOrderModel.h"

#include "library/core/sync/ZLockable.h"

#include <algorithm>
#include <climits>

namespace {
// Holds the model's lock, when it has one, for one operation.
class Hold {
public:
  explicit Hold(ZLockable* lock) : lock_(lock) {
    if (lock_) lock_->Lock(true, true, false);
  }
  ~Hold() {
    if (lock_) lock_->Unlock(true);
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

private:
  ZLockable* lock_;
};
} // namespace

int64_t ZOrderModel::Factorial(int32_t n) {
  int64_t f = 1;
  for (int32_t i = 2; i <= n; ++i) f *= i;
  return f;
}

void ZOrderModel::SetItemCount(int32_t count) {
  Hold hold(lock_);
  count_ = std::clamp(count, 0, kMaxItems);
  index_ = 0;
  DecodeIndex();
}

void ZOrderModel::SetIndex(int64_t index) {
  Hold hold(lock_);
  index_ = int32_t(std::clamp<int64_t>(index, 0, INT32_MAX));
  DecodeIndex();
}

void ZOrderModel::UpdateOrder() {
  Hold hold(lock_);
  DecodeIndex();
}

void ZOrderModel::UpdateIndex() {
  Hold hold(lock_);
  EncodeIndex();
}

void ZOrderModel::DecodeIndex() {
  if (count_ == 0) return;
  int32_t left[kMaxItems];
  for (int32_t i = 0; i < count_; ++i) left[i] = i;
  int32_t remaining = count_;
  uint32_t b = uint32_t(index_);
  for (int32_t p = 0; p < count_ - 1; ++p) {
    const uint32_t m = uint32_t(count_ - p);
    const int32_t k = int32_t(b % m);
    b /= m;
    order_[p] = left[k];
    std::copy(left + k + 1, left + remaining, left + k);
    --remaining;
  }
  order_[count_ - 1] = left[0];
}

void ZOrderModel::EncodeIndex() {
  if (count_ == 0) return;
  int32_t left[kMaxItems];
  int32_t digits[kMaxItems];
  for (int32_t i = 0; i < count_; ++i) left[i] = i;
  int32_t remaining = count_;
  for (int32_t p = 0; p < count_; ++p) {
    int32_t k = 0;
    while (k < remaining && left[k] != order_[p]) ++k;
    digits[p] = k;
    if (k < remaining) {
      std::copy(left + k + 1, left + remaining, left + k);
      --remaining;
    }
  }
  if (count_ < 2) {
    index_ = 0;
    return;
  }
  // Horner's scheme from the most significant digit (position n - 2) down; in 64 bits so
  // that an order that is no permutation cannot overflow.
  int64_t index = digits[count_ - 2];
  for (int32_t p = count_ - 3; p >= 0; --p) index = index * (count_ - p) + digits[p];
  index_ = int32_t(std::clamp<int64_t>(index, 0, kLargestIndex));
}

void ZOrderModel::MoveItem(int32_t from, int32_t to) {
  Hold hold(lock_);
  if (from < 0 || from >= count_ || to < 0 || to >= count_) return;
  const int32_t v = order_[from];
  if (from < to)
    std::copy(order_ + from + 1, order_ + to + 1, order_ + from);
  else
    std::copy_backward(order_ + to, order_ + from, order_ + from + 1);
  order_[to] = v;
  EncodeIndex();
}

int32_t ZOrderModel::PositionOf(int32_t item) const {
  for (int32_t p = 0; p < count_; ++p)
    if (order_[p] == item) return p;
  return -1;
}

void ZOrderModel::SetOrder(const int32_t* order) {
  Hold hold(lock_);
  std::copy(order, order + count_, order_);
  EncodeIndex();
}
