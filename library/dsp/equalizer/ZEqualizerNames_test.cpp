/*
 * Checks lookups in the four name tables, including near misses, and then looks inside the table
 * at its prefix length and slot chains. The last test builds a table from a list of its own.
 */
#include "library/dsp/equalizer/ZEqualizerNames.h"

#include <gtest/gtest.h>

namespace {

// "LowShelfHO" exists only with dynamics and "HighPass6" only without. "Peakx" and "PeakAnalogue"
// extend real names and must not match them.
TEST(ZEqualizerNames, BandTypesWithAndWithoutDynamics) {
  struct Case {
    const char* text;
    int32_t plain, dynamic;
  } cases[] = {
      {"PEAK", 0, 0},          {"peak", 0, 0},         {"LowShelf", 2, 6},   {"notch", 9, 11},
      {"AllPass", -1, 14},     {"LowShelfHO", -1, 4},  {"HighPass6", 7, -1}, {"PeakAnalogue", -1, -1},
      {"Peakx", -1, -1},       {"", -1, -1},           {"BANDPASS", 8, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindBandTypeName(ZString(c.text)), c.plain) << c.text;
    EXPECT_EQ(FindDynamicBandTypeName(ZString(c.text)), c.dynamic) << c.text;
  }
  EXPECT_EQ(BandTypeNameTable().PrefixLength(), 5);
}

TEST(ZEqualizerNames, SlopeTypes) {
  for (int32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(FindHighPassTypeName(ZString(kEqualizerHighPassTypeNames[i])), i);
    EXPECT_EQ(FindLowPassTypeName(ZString(kEqualizerLowPassTypeNames[i])), i);
  }
  EXPECT_EQ(FindHighPassTypeName(ZString("hp 24")), 3);
  EXPECT_EQ(FindHighPassTypeName(ZString("LP 24")), -1);
  // Only the beginning of "HP 24", so a match on part of a name would show up here.
  EXPECT_EQ(FindHighPassTypeName(ZString("HP 2")), -1);
  ZNameTable12& table = HighPassTypeNameTable();
  EXPECT_EQ(table.PrefixLength(), 5);
  // "HP 24" is the third name of the chain from its home slot.
  const int32_t home = int32_t(ZStringSwitchCore::Hash(ZString("HP 24"), 5) % 12u);
  // Walks the chain from the home slot until it meets name index 3, counting the steps. NextSlot
  // giving 12, the table size, is taken as the end of the chain, and the assertion then stops the
  // walk.
  int32_t position = 1;
  for (int32_t s = home; table.SlotName(s) != 3; s = table.NextSlot(s)) {
    ASSERT_NE(table.NextSlot(s), 12);
    ++position;
  }
  EXPECT_EQ(position, 3);
}

TEST(ZEqualizerNames, TheEmptyNameIsAnEntryOfItsOwn) {
  static const char* const kKinds[10] = {"",      "percents",  "volume", "panorama", "time",
                                         "phase", "frequency", "note",   "cents",    "noteandcents"};
  ZNameTable10 kinds(kKinds);
  EXPECT_EQ(kinds.Find(ZString()), 0);
  EXPECT_EQ(kinds.Find(ZString("NoteAndCents")), 9);
  // One letter longer than "note", entry 7, which it must not match.
  EXPECT_EQ(kinds.Find(ZString("notes")), -1);
}

} // namespace
