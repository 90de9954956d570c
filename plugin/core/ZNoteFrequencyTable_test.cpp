/*
 * Checks known note frequencies, clamping outside 0..127 and the step between neighbouring notes.
 */
#include "plugin/core/ZNoteFrequencyTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ZNoteFrequencyTable, EqualTemperamentFromA440) {
  const struct {
    int32_t note;
    double hz;
  } cases[] = {
      {69, 440.0}, {60, 261.6255653005986}, {0, 8.175798915643707}, {81, 880.0}, {127, 12543.853951415975},
      // Outside the table: the nearest entry.
      {-5, 8.175798915643707}, {200, 12543.853951415975},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZNoteFrequencyTable::Get(c.note), c.hz) << c.note;
  const double* table = ZNoteFrequencyTable::Table();
  // Neighbours differ by the twelfth root of 2, so twelve steps double the frequency, as from 69
  // to 81.
  for (int32_t n = 1; n < ZNoteFrequencyTable::kNotes; ++n) EXPECT_NEAR(table[n] / table[n - 1], 1.0594630943592953, 1e-12);
}

} // namespace
