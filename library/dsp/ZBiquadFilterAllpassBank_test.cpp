/*
 * Checks the bank against single all-pass designs made from expected frequency and Q pairs, and
 * checks that preset numbers are limited to the table. The pairs are written out again here, so a
 * mistake in the interleaved row layout shows up as a wrong frequency.
 */
#include "library/dsp/ZBiquadFilter.h"

#include <gtest/gtest.h>

namespace {

struct BankCase {
  int32_t preset;
  int32_t entry;
  double frequency;
  double q;
};

// Entries 0 and 7 of every preset, and one pair from each half of the table rows.
const BankCase kCases[] = {
    {0, 0, 11629.519168, 0.089854}, {0, 7, 222.787805, 0.342432}, {0, 4, 10391.091572, 0.365443},
    {0, 3, 16529.744963, 0.106929}, {1, 0, 3653.41648, 0.581283},  {1, 7, 3217.662235, 0.936966},
    {2, 0, 3586.494248, 0.576997},  {2, 5, 296.397423, 0.332946},  {3, 0, 3841.563842, 0.573919},
    {3, 7, 3797.800371, 0.986079},  {3, 6, 3045.122682, 0.791918},
};

TEST(ZBiquadFilterAllpassBank, EntriesEqualAllPassDesignsAt44100) {
  for (const BankCase& c : kCases) {
    // Odd entries read the second half of a row: entry 5 starts at index 8 + 2 x 2 = 12, which for
    // preset 2 is 296.397423 Hz.
    ZBiquadFilter bank[8];
    ZBiquadFilter::SetupAllpassBank(bank, c.preset);
    ZBiquadFilter expected;
    expected.Setup(ZBiquadFilter::kAllPass, c.frequency, 44100.0, c.q, 0.0);
    const ZBiquadFilter& got = bank[c.entry];
    SCOPED_TRACE(testing::Message() << "preset " << c.preset << " entry " << c.entry);
    EXPECT_EQ(got.Type, ZBiquadFilter::kAllPass);
    EXPECT_EQ(got.SampleRate, 44100.0);
    // Exact, because the listed frequencies lie below the 22005.9 Hz limit at this rate and pass
    // through Setup unaltered.
    EXPECT_EQ(got.Frequency, c.frequency);
    EXPECT_EQ(got.Q, c.q);
    EXPECT_EQ(got.B0, expected.B0);
    EXPECT_EQ(got.B1, expected.B1);
    EXPECT_EQ(got.B2, expected.B2);
    EXPECT_EQ(got.C1, expected.C1);
    EXPECT_EQ(got.C2, expected.C2);
    // An all-pass section: b0 = a2 / a0 and b2 = 1 (normalised), so B0 = -C2, B2 = 1.
    EXPECT_NEAR(got.B0, -got.C2, 1e-15);
    EXPECT_NEAR(got.B2, 1.0, 1e-15);
  }
}

TEST(ZBiquadFilterAllpassBank, PresetsOutsideTheTableTakeTheNearest) {
  ZBiquadFilter low[8], first[8], high[8], last[8];
  // -5 selects row 0 and 9 selects row 3.
  ZBiquadFilter::SetupAllpassBank(low, -5);
  ZBiquadFilter::SetupAllpassBank(first, 0);
  ZBiquadFilter::SetupAllpassBank(high, 9);
  ZBiquadFilter::SetupAllpassBank(last, 3);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(low[i].Frequency, first[i].Frequency);
    EXPECT_EQ(high[i].Frequency, last[i].Frequency);
  }
}

} // namespace
