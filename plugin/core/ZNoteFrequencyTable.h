// ZNoteFrequencyTable.h
//
// The equal-tempered frequencies of the 128 MIDI notes, 440 Hz at note 69: filled once
// when the library loads, read by any thread without a lock.
//
//   double a4 = ZNoteFrequencyTable::Get(69);     // 440
#pragma once

#include <cstdint>

class ZNoteFrequencyTable {
public:
  static constexpr int32_t kNotes = 128;
  // The frequency of `note`, clamped to 0..127.
  static double Get(int32_t note);
  // All 128 entries.
  static const double* Table();
};
