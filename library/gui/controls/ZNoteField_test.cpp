/*
 * Checks the parser with a table of typed texts and the formatter with one note.
 */
#include "library/gui/controls/ZNoteField.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZNoteField, TypedNotesAreReadUpToTheFirstOtherCharacterAndLimited) {
  struct Case {
    const char* text;
    int32_t note;
  };
  // A leading blank already ends the reading, so " 60" gives 0, and twenty nines must saturate to
  // 127 rather than overflow.
  const Case cases[] = {{"-5", 0}, {"200", 127}, {"60ab", 60}, {"", 0},    {"abc", 0},
                        {"-", 0},  {"127", 127}, {"0", 0},     {"99999999999999999999", 127}, {" 60", 0}};
  for (const Case& k : cases) EXPECT_EQ(ZNoteField::Parse(ZStringOfUtf8(k.text)), k.note) << k.text;
}

TEST(ZNoteField, ShownNotesCarryTheirNameAndNumber) {
  EXPECT_EQ(Utf8Of(ZNoteField::Format(60)), "C4 (60)");
}

} // namespace
