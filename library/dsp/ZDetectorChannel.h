// ZDetectorChannel.h
//
// What a dynamics block keeps per audio channel: the level detector's state, the meter
// blocks of the last block (level and gain), the side-chain filter's memories, the
// detector's input block and the look-ahead line. ZDetectorChannelArray holds them, two
// inside the array (mono and stereo need no heap for the records).
//
//   ZDetectorChannelArray channels;
//   channels.Resize(2);                      // set-up: records appended or torn down
//   block.Process(in, out, sc, n, 2, channels.Items(), false);
//   channels.Clear(false, true);             // every record cleared, storage freed
//
// Not synchronised: the owner resizes and clears during set-up; the block uses the records
// on the audio thread. Buffers only grow (to the block length), so steady blocks of the
// same or smaller length never allocate.
#pragma once

#include "library/dsp/ZDelayLine.h"
#include "library/dsp/ZDetectorArray.h"
#include "library/dsp/ZLevelDetector.h"
#include "library/dsp/ZSideChainFilter.h"

#include <cstdint>

// A 32-byte-aligned float block that grows to the largest length asked for (capacity the
// next power of two, exactly the length below 3); movable as raw bytes.
class ZDetectorBuffer {
public:
  ZDetectorBuffer() = default;
  ~ZDetectorBuffer() { Free(); }
  ZDetectorBuffer(const ZDetectorBuffer&) = delete;
  ZDetectorBuffer& operator=(const ZDetectorBuffer&) = delete;

  // Count n; grows (allocates) only when n exceeds the capacity. The content is undefined.
  float* Size(int32_t n);
  // Capacity for n, the count unchanged: set-up reserves the longest block, so that the
  // block never allocates.
  void Reserve(int32_t n);
  void Free() noexcept;

  float* Data() const { return data_; }
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

private:
  float* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

struct ZDetectorChannel {
  ZLevelDetector Level;
  ZDetectorBuffer LevelMeter;
  ZDetectorBuffer GainMeter;
  ZSideChainChannel SideChain{};
  ZDetectorBuffer DetectorInput;
  ZDelayLine LookAhead;
  // The block the detector reads in the current block (set by the block's Process).
  const float* DetectorSource = nullptr;

  // Room in the meter blocks and the detector's input block for blocks of n (set-up).
  void ReserveBlocks(int32_t n) {
    LevelMeter.Reserve(n);
    GainMeter.Reserve(n);
    DetectorInput.Reserve(n);
  }
  // Nothing points into the record.
  void Relocated() {}
  // Detector values as after a reset with its windows' storage freed, meters, input block
  // and look-ahead line freed, filter memories zeroed.
  void TearDown() noexcept;
};

class ZDetectorChannelArray : public ZDetectorArray<ZDetectorChannel> {
public:
  // Appends default records or tears down the ones beyond n.
  void Resize(int32_t n);
  // Unless `skip` (the records were taken over elsewhere), every record is torn down; with
  // `release` the heap storage is freed as well. The count is 0 in any case.
  void Clear(bool skip, bool release);
};
