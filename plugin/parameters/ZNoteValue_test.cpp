/*
 * Checks note texts at both ends of the range and in between, the option count and the limiting of
 * numbers out of range.
 */
#include "plugin/parameters/ZNoteValue.h"

#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(ZNoteValue, TextsAreOffOrTheNumberWithItsNoteName) {
  ZNoteValue note;
  struct Case {
    int32_t number;
    const char* text;
  } cases[] = {{-1, "Off"}, {0, "0 (C-1)"}, {60, "60 (C4)"}, {127, "127 (G9)"}};
  for (const Case& c : cases) {
    note.Set(c.number);
    EXPECT_EQ(note.ToText(), ZString(c.text)) << c.number;
  }
  // Notes 0 to 127 make 128 options, and "Off" adds one.
  EXPECT_EQ(note.GetItemCount(), 129);
  EXPECT_EQ(note.GetItemContent(0).GetText(), ZString("Off"));
  EXPECT_EQ(note.GetItemContent(61).GetText(), ZString("60 (C4)"));
  EXPECT_FALSE(note.IsDiscrete());
  note.Set(500);
  EXPECT_EQ(note.Get(), 127);
}

} // namespace
