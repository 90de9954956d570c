// ZEqualizerStageList.h
//
// The engine's stage records. Records are kept from update to update and are only ever
// added: Reserve makes them at set-up, so that a filter update on the audio thread finds
// every record it designs already there; SetCount beyond the records made adds new ones
// (allocating) only when set-up reserved too few.
//
//   stages.Reserve(bandCount * 17 + 1);      // set-up
//   stages.SetCount(n);  stages[n - 1].Section.Setup(...);
#pragma once

#include "plugin/equalizer/ZEqualizerStage.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZEqualizerStageList {
public:
  // Makes at least n records. Set-up thread: allocates.
  void Reserve(int32_t n) {
    if (n <= Capacity()) return;
    records_.reserve(size_t(n));
    while (Capacity() < n) records_.push_back(std::make_unique<ZEqualizerStage>());
  }
  // The records in use become n (records beyond those reserved are made).
  void SetCount(int32_t n) {
    if (n < 0) n = 0;
    Reserve(n);
    count_ = n;
  }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return int32_t(records_.size()); }
  ZEqualizerStage& operator[](int32_t i) { return *records_[size_t(i)]; }
  const ZEqualizerStage& operator[](int32_t i) const { return *records_[size_t(i)]; }

private:
  std::vector<std::unique_ptr<ZEqualizerStage>> records_;
  int32_t count_ = 0;
};
