#include "plugin/core/ZNoteFrequencyTable.h"

#include <algorithm>
#include <cmath>

namespace {

struct Frequencies {
  double hz[ZNoteFrequencyTable::kNotes];
  Frequencies() {
    for (int32_t n = 0; n < ZNoteFrequencyTable::kNotes; ++n) hz[n] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
  }
};

// Built at load time, so no caller ever races its construction.
const Frequencies gFrequencies;

} // namespace

double ZNoteFrequencyTable::Get(int32_t note) { return gFrequencies.hz[std::clamp(note, 0, kNotes - 1)]; }

const double* ZNoteFrequencyTable::Table() { return gFrequencies.hz; }
