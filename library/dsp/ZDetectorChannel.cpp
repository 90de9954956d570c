/*
 * Manages the storage of the per-channel detector records: float blocks that grow on demand and
 * keep their capacity until freed, a teardown that empties a record, and the resizing of the
 * record array.
 */
#include "library/dsp/ZDetectorChannel.h"

#include "library/core/containers/ZArrayStorage.h"
#include "library/dsp/ZDynamicsDetector.h"

float* ZDetectorBuffer::Size(int32_t n) {
  if (n < 0) n = 0;
  Reserve(n);
  count_ = n;
  return data_;
}

void ZDetectorBuffer::Reserve(int32_t n) {
  if (n > capacity_) {
    // The target follows the length asked for: 2 stays 2, 300 becomes 512.
    const int32_t capacity = ZArrayStorage::ShrinkTarget(n, capacity_, 2);
    data_ = static_cast<float*>(ZArrayStorage::Reallocate(ZArrayHeap::kAligned, data_,
                                                          size_t(capacity_) * sizeof(float),
                                                          size_t(capacity) * sizeof(float)));
    capacity_ = capacity;
  }
}

void ZDetectorBuffer::Free() noexcept {
  if (data_) ZArrayStorage::Free(ZArrayHeap::kAligned, data_);
  data_ = nullptr;
  capacity_ = count_ = 0;
}

void ZDetectorChannel::TearDown() noexcept {
  ZDynamicsDetector::Reset(Level);
  Level.Detector = nullptr;
  Level.RMSWindow.FreeBuffer();
  Level.HoldWindow.Values().Free();
  Level.HoldWindow.Indices().Free();
  Level.HoldWindow.RunningMaximum() = -1.0f;
  LevelMeter.Free();
  GainMeter.Free();
  SideChain = ZSideChainChannel{};
  DetectorInput.Free();
  LookAhead.Release();
  DetectorSource = nullptr;
}

// Append may move the records, so pointers taken earlier from Items() go stale.
void ZDetectorChannelArray::Resize(int32_t n) {
  if (n < 0) n = 0;
  while (Count() < n) Append();
  if (Count() > n) SetCount(n, false);
}

void ZDetectorChannelArray::Clear(bool skip, bool release) {
  // Must come first: SetCapacity(0) frees the records' storage without tearing them down.
  DropAll(skip);
  if (release) SetCapacity(0);
}
