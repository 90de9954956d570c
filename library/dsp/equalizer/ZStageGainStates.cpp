/*
 * Keeps a list of per-channel gains whose logical length, count_, may be below the number of
 * entries stored. Shrinking only lowers count_, which keeps the inner vectors' storage for later
 * growth.
 */
#include "library/dsp/equalizer/ZStageGainStates.h"

#include <algorithm>

void ZStageGainStates::Reserve(int32_t count, int32_t channels) {
  count = std::max(count, 0);
  channels = std::max(channels, 0);
  if (entries_.size() < size_t(count)) entries_.resize(size_t(count));
  for (std::vector<double>& e : entries_) e.reserve(size_t(channels));
}

void ZStageGainStates::Resize(int32_t count, int32_t channels) {
  count = std::max(count, 0);
  channels = std::max(channels, 0);
  if (entries_.size() < size_t(count)) entries_.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    std::vector<double>& e = entries_[size_t(i)];
    // An entry past the old count may hold values from earlier use; clearing it makes the resize
    // below fill it with zeros.
    if (i >= count_) e.clear();
    e.resize(size_t(channels), 0.0);
  }
  count_ = count;
}

void ZStageGainStates::Assign(const ZStageGainStates& other) {
  Resize(0, 0);
  if (entries_.size() < size_t(other.count_)) entries_.resize(size_t(other.count_));
  for (int32_t i = 0; i < other.count_; ++i) entries_[size_t(i)] = other.entries_[size_t(i)];
  count_ = other.count_;
}
