// Popup row mark-up and the file list rows' order.
#include "library/gui/controls/ZPopupRowMarkup.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZFileListItem.h"
#include "library/gui/controls/ZPopupRow.h"

#include <gtest/gtest.h>

namespace {

// The plain form is compared as a whole, so any change to the template shows up here; the bold
// form is checked by its fragments only.
TEST(ZPopupRowMarkup, TheTextIsEscapedBesideAnEmptyOrIconCell) {
  EXPECT_EQ(Utf8Of(FormatPopupRowMarkup(ZString("a<b>"), -1, false)),
            "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>"
            "<center></center></td><td valign=center><left>a&lt;b&gt;</td></tr>");
  const std::string bold = Utf8Of(FormatPopupRowMarkup(ZString("Open"), 0, true));
  EXPECT_NE(bold.find("<center><img icon=left align=center valign=center></center>"), std::string::npos);
  // No closing bold tag is expected, as the end of the cell ends it.
  EXPECT_NE(bold.find("<left><b>Open</td>"), std::string::npos);
  // The text-only row shows this mark-up.
  EXPECT_EQ(ZPopupRow(ZString("x & y")).GetMarkup(), FormatPopupRowMarkup(ZString("x & y"), -1, false));
  // So does the row made from a text, an icon, a command and a flag (1: bold).
  const ZPopupRow plain(ZString("Copy"), 63, 7, 0), bolder(ZString("Copy"), 63, 7, 1);
  EXPECT_EQ(plain.GetMarkup(), FormatPopupRowMarkup(ZString("Copy"), 63, false));
  EXPECT_EQ(bolder.GetMarkup(), FormatPopupRowMarkup(ZString("Copy"), 63, true));
  EXPECT_EQ(plain.command, 7);
}

// Digit runs compare as numbers: "track2" comes before "track10" because 2 < 10, although the
// character "2" sorts after "1".
TEST(ZFileListItem, NamesOrderNaturallyWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    int32_t order;
  } cases[] = {{"track2", "track10", -1}, {"track10", "track2", 1}, {"Track1", "track1", 0}, {"a", "b", -1}};
  for (const Case& c : cases) {
    // The two items differ in their second and third arguments as well, so the 0 for "Track1" and
    // "track1" shows that only the names decide the order.
    ZFileListItem a(ZString(c.a), ZString("/x/") , 0), b(ZString(c.b), ZString("/y/"), 1);
    EXPECT_EQ(a.Compare(&b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(a.GetText(), ZString(c.a));
  }
}

} // namespace
