// ZMeterOwner.h
//
// What a level detector needs of its owner (the meters settings): the block length its
// levels are taken over, and the history mode (linear: the owner keeps the write index).
//
//   detector.Owner = &meters;     // ZMeters implements it
//
// Read on the audio thread: implementations answer without locks or allocation.
#pragma once

#include <cstdint>

class ZMeterOwner {
public:
  virtual ~ZMeterOwner() = default;
  virtual int32_t GetBlockLength() const = 0;
  virtual bool IsLinearHistory() const = 0;
  virtual void SetHistoryWriteIndex(int32_t index) = 0;
};
