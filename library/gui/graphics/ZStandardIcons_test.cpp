/*
 * Checks the icon name lookup with chosen spellings, then sends each table name back through it,
 * which would also fail if two names differed only in case.
 */
#include "library/gui/graphics/ZStandardIcons.h"

#include <gtest/gtest.h>

namespace {

TEST(ZStandardIcons, NamesAreFoundInAnyCaseAndOnlyWhole) {
  struct Case {
    const char* name;
    int32_t index;
  };
  // The near misses have a trailing space or a changed, missing or extra last letter, so matching
  // a prefix is not enough.
  const Case cases[] = {
      {"help", 30},         {"HELP", 30},      {"hElP", 30},       {"reset", 116},       {"heartfull", 109},
      {"presets", 111},     {"stepsequencer", 137}, {"left", 0},   {"rotate-left", 18},  {"help ", -1},
      {"", -1},             {"stepsequences", -1},  {"heartfulL", 109}, {"presetz", -1},  {"lef", -1},
      {"stepsequencerx", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZStandardIcons::FindByName(ZString(c.name)), c.index) << c.name;
}

TEST(ZStandardIcons, EveryNameOfTheTableFindsItsOwnIndex) {
  for (int32_t i = 0; i < ZStandardIcons::kCount; ++i)
    EXPECT_EQ(ZStandardIcons::FindByName(ZString(ZStandardIcons::Names()[i])), i) << ZStandardIcons::Names()[i];
}

} // namespace
