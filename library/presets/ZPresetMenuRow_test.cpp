/*
 * Checks a preset menu row through its public calls: which content it shows, how it orders, how a
 * check state reaches the bound flag, what its destruction frees and how tall it measures. The
 * content tests pass a null list, since GetContent ignores that argument. Measuring needs the
 * window of the paint fixture, because the drawer that gives the expected height is built on it.
 */
#include "library/presets/ZPresetMenuRow.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/ui/ZContent.h"

#include <gtest/gtest.h>

namespace {

TEST(ZPresetMenuRow, ANameAloneShowsAFreshTextContentOfIt) {
  ZPresetMenuRow row(ZString("Slapback"));
  EXPECT_EQ(Utf8Of(row.GetText()), "Slapback");
  ZContentRef a = row.GetContent(nullptr, 0), b = row.GetContent(nullptr, 0);
  ASSERT_FALSE(a.IsNull());
  EXPECT_EQ(Utf8Of(a.GetText()), "Slapback");
  EXPECT_EQ(a.GetTextFlags(), 24);
  EXPECT_NE(a.Get(), b.Get()) << "a new content each time";
}

TEST(ZPresetMenuRow, TheOwnersNameContentStaysWhatTheRowShows) {
  // An owner's name content with a picture beside the name (a colour swatch).
  ZContentRef named(ZString("Amber"), 24);
  auto* swatch = new ZBitmap(8, 4);
  named.MakePrivate()->SetOwnedBitmap(swatch);
  ZPresetMenuRow row(named);
  EXPECT_EQ(Utf8Of(row.GetText()), "Amber");
  // Pointer equality shows that the row hands out the owner's content itself; a text rebuilt from
  // the name would be another object without the picture.
  EXPECT_EQ(row.GetContent(nullptr, 0).Get(), named.Get());
}

TEST(ZPresetMenuRow, ComparesNamesWithoutCase) {
  struct Case {
    const char *a, *b;
    int32_t order;
  };
  // Two pairs would come out reversed if case counted: 'F' (70) sorts before 'e' (101), and 'W'
  // (87) before 'n' (110).
  for (const Case& c : {Case{"Tape", "TAPE", 0}, Case{"echo", "Fog", -1}, Case{"Wide", "narrow", 1}, Case{"", "x", -1}}) {
    ZPresetMenuRow a((ZString(c.a))), b((ZString(c.b)));
    EXPECT_EQ(a.Compare(&b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(a.Compare(ZString(c.b)), c.order) << c.a << " " << c.b;
  }
}

TEST(ZPresetMenuRow, ACheckStateIsStoredAndMirroredIntoTheBoundFlag) {
  struct Case {
    int32_t state;
    int32_t check;
    uint8_t flag;
  };
  // The flag only tells zero from nonzero, while the check reads back as the low two bits: 4 is
  // binary 100, so it gives check 0 but flag 1, and -1 gives check 3.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 2, 1}, Case{4, 0, 1}, Case{-1, 3, 1}}) {
    // Neither 0 nor 1, so a flag that was not written would fail in each case.
    uint8_t bound = 7;
    ZPresetMenuRow row(ZString("Row"));
    EXPECT_FALSE(row.checkStateSet);
    row.BindFlag(&bound);
    EXPECT_EQ(row.SetCheckState(c.state), c.flag != 0) << c.state;
    EXPECT_EQ(bound, c.flag) << c.state;
    EXPECT_EQ(row.GetCheck(), c.check) << c.state;
    EXPECT_TRUE(row.checkStateSet);
  }
  // The list-item form and the row's own flag.
  ZPresetMenuRow row(ZString("Row"));
  row.SetCheck(1);
  EXPECT_EQ(row.ownFlag, 1);
  row.SetCheck(0);
  EXPECT_EQ(row.ownFlag, 0);
  EXPECT_EQ(row.GetCheck(), 0);
}

TEST(ZPresetMenuRow, AnOwnedAttachedObjectGoesWithTheRow) {
  struct Counted : ZTaggedObject {
    explicit Counted(int& n) : count(n) {}
    ~Counted() override { ++count; }
    int& count;
  };
  int destroyed = 0;
  auto* row = new ZPresetMenuRow(ZString("Row"));
  // Inserted with 2, the object is deleted with the row; inserted with 0, as below, it stays the
  // caller's, which a stack object needs.
  row->attributes.Insert(5, 2, new Counted(destroyed));
  Counted kept(destroyed);
  row->attributes.Insert(6, 0, &kept);
  delete row;
  // Read while `kept` is still alive; its own destructor adds one more to the count at the end of
  // the scope.
  EXPECT_EQ(destroyed, 1);
}

class ZPresetMenuRowTest : public ZControlPaintTest {};

TEST_F(ZPresetMenuRowTest, MeasuresWhatItShows) {
  ZPresetMenuRow row(ZString("Long preset name for a menu"));
  ZContentRef shown = row.GetContent(window.get(), 0);
  ZMeasuringDrawer drawer(window.get());
  int32_t w = 0, h = 0;
  shown->GetSize(shown, drawer.Get(), w, h);
  ASSERT_GT(h, 0);
  EXPECT_EQ(row.Measure(window.get(), 0, false), h);
  EXPECT_EQ(row.Measure(window.get(), w / 4, false), h) << "single-line text does not wrap";
}

} // namespace
