/*
 * A text field and a keyboard that only record stand in for the editor's controls, so each handler
 * can be called directly and its effect read from the field's text or the list of shown notes.
 */
#include "library/gui/controls/ZNoteFrequencyEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Narrows each character to one byte, which is enough for the digits and the point compared here.
std::string Utf8(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += char(s.At(i));
  return out;
}

class TextField final : public ZNoteFrequencyEntry::Field {
public:
  ZString GetText() const override { return text; }
  void SetText(const ZString& t) override { text = t; }
  ZString text;
};

class Keys final : public ZNoteFrequencyEntry::Keyboard {
public:
  void ShowNote(int32_t note) override { shown.push_back(note); }
  void StopSavingState() override { quiet = true; }
  std::vector<int32_t> shown;
  bool quiet = false;
};

class ZNoteFrequencyEntryTest : public ::testing::Test {
protected:
  double Read(const char* text) {
    field.text = ZString(text);
    return entry.ReadFrequency();
  }
  TextField field;
  Keys keys;
  double reference = 440.0;
  // The entry keeps pointers to the three members above, so they are declared before it.
  ZNoteFrequencyEntry entry{&field, &keys, &reference};
};

TEST_F(ZNoteFrequencyEntryTest, TypedTextsReadAsLimitedFrequencies) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1.5 kHz", 1500.0}, {"1,5kHz", 1500.0}, {"25000", 20000.0}, {"20000", 20000.0}, {"0", 0.00001},
      {"Hz", 0.00001},     {"", 0.00001},      {"-50", 0.00001},   {"440", 440.0},     {"0.00002", 0.00002},
      {"1.2 KHZ", 1200.0}, // the unit in any case
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Read(c.text), c.expected) << c.text;
}

TEST_F(ZNoteFrequencyEntryTest, KeyboardNotesWriteTheirFrequencyWithFourDecimals) {
  entry.OnKeyboardNote(81);
  EXPECT_EQ(Utf8(field.text), "880.0000");
  entry.OnKeyboardNote(57);
  EXPECT_EQ(Utf8(field.text), "220.0000");
  // The entry reads the reference through its pointer at each call, so the new value counts
  // without building another entry.
  reference = 432.0;
  entry.OnKeyboardNote(69);
  EXPECT_EQ(Utf8(field.text), "432.0000");
}

TEST_F(ZNoteFrequencyEntryTest, OctaveButtonsDoubleOrHalveWithoutLimit) {
  // Doubling writes 30000 unlimited, but the next read is held to 20000, so halving gives 10000
  // and not 15000. Event data of 0 halves too, as only positive values double.
  field.text = ZString("15000");
  entry.OnOctaveButton(1);
  EXPECT_EQ(Utf8(field.text), "30000.0000");
  EXPECT_DOUBLE_EQ(entry.ReadFrequency(), 20000.0);
  entry.OnOctaveButton(0);
  EXPECT_EQ(Utf8(field.text), "10000.0000");
  entry.OnOctaveButton(-1);
  EXPECT_EQ(Utf8(field.text), "5000.0000");
}

TEST_F(ZNoteFrequencyEntryTest, AStateLoadShowsTheNearestNoteAndStopsTheKeyboardsState) {
  struct Case {
    const char* text;
    int32_t note;
  };
  // Notes are rounded to the nearest: 452 Hz is about 69.47 and gives 69, 454 Hz about 69.54 and
  // gives 70. 19000 Hz would be about note 134 and is held to 127.
  const Case cases[] = {{"27.5", 21}, {"10", 3}, {"19000", 127}, {"440", 69}, {"0", 0}, {"452", 69}, {"454", 70}};
  for (const Case& c : cases) {
    field.text = ZString(c.text);
    entry.AfterStateLoaded();
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_EQ(keys.shown.back(), c.note) << c.text;
  }
  EXPECT_TRUE(keys.quiet);
}

} // namespace
