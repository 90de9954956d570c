// ZStageGainStates.h
//
// Per stage of the equaliser with band dynamics, the total gain (dB) each channel had at
// the end of the last processed block, so that a stage rebuilt by a filter update starts
// where the band was rather than at its static gain. Entries and values made once stay
// allocated when the count drops, so that the filter update, which resizes the list on
// the audio thread, allocates only beyond what set-up reserved.
//
//   ZStageGainStates gains;
//   gains.Reserve(545, 2);                     // set-up
//   gains.Resize(1, 2);  gains[0][1] = -3.0;
//
// Not synchronised: the engine's lock guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZStageGainStates {
public:
  // Room for `count` entries of `channels` values (allocates).
  void Reserve(int32_t count, int32_t channels);
  // `count` entries, each of `channels` values; entries and values added are 0.
  void Resize(int32_t count, int32_t channels);
  // The other's entries and values.
  void Assign(const ZStageGainStates& other);

  int32_t Count() const { return count_; }
  // Values of entry i (its size is the channel count it was given).
  std::vector<double>& operator[](int32_t i) { return entries_[size_t(i)]; }
  const std::vector<double>& operator[](int32_t i) const { return entries_[size_t(i)]; }

private:
  std::vector<std::vector<double>> entries_;
  int32_t count_ = 0;
};
