/*
 * Checks the rows of the preset list on their own, without a ZPresetListBox: measuring, naming,
 * comparing and cleanup. The measuring test runs in a window whose paint service is swapped for
 * one that counts drawers; the others need no window. Reference counts and a destruction counter
 * show who owns the content and the attachments.
 */
#include "library/presets/ZPresetListBox.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/controls/testing/ZControlTestStyle.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

// A paint service that counts the drawers it lends for measuring.
class LendingService : public ZBitmapPaintService {
public:
  // Both overrides count and then pass the call on, so measuring works as usual while `lent` and
  // `returned` can be compared.
  LendingService() : ZBitmapPaintService(300, 200) {}
  ZControlDrawer* CreateDrawer(ZControl* control) override {
    ++lent;
    return ZBitmapPaintService::CreateDrawer(control);
  }
  void DeleteDrawer(ZControlDrawer* drawer) override {
    ++returned;
    ZBitmapPaintService::DeleteDrawer(drawer);
  }
  int lent = 0, returned = 0;
};

class ZPresetListRowTest : public ZControlPaintTest {};

TEST_F(ZPresetListRowTest, MeasuresItsContentNaturallyBelowWidthOneAndWrappedToAWidth) {
  // The old service is deleted before the pointer is replaced, and `painter` is set to the same
  // new object so that the fixture and the window agree.
  delete window->paintDispatcher;
  auto* service = new LendingService;
  window->paintDispatcher = painter = service;
  ZXMLNode preset(ZString("preset"));
  // Not single-line, so a narrow width wraps it.
  ZPresetListRow row(ZContentRef(ZString("Warm analogue tape echo"), 8), &preset);
  int32_t naturalWidth = 0, natural = 0;
  {
    ZMeasuringDrawer measure(window.get());
    // The content's own size gives the expected height, so the test depends on no particular font.
    row.content->GetSize(row.content, measure.Get(), naturalWidth, natural);
  }
  ASSERT_GT(natural, 0);
  // The drawer borrowed just above is already counted, so only the difference from here on belongs
  // to the four Measure calls.
  const int32_t lentBefore = service->lent;

  EXPECT_EQ(row.Measure(window.get(), 0, false), natural);
  EXPECT_EQ(row.Measure(window.get(), -5, false), natural);
  EXPECT_EQ(row.Measure(window.get(), 1000, false), natural);
  const int32_t narrow = row.Measure(window.get(), naturalWidth / 3, false);
  // Wrapping must give at least about two lines; the 4 leaves some room for line spacing.
  EXPECT_GE(narrow, 2 * natural - 4) << "three words to a third of the width wrap";
  EXPECT_EQ(service->lent - lentBefore, 4);
  EXPECT_EQ(service->returned, service->lent) << "every drawer lent is handed back";
  EXPECT_EQ(row.Measure(nullptr, 100, false), 0);
}

TEST(ZPresetListRow, IsNamedByItsContentAndSharesIt) {
  ZXMLNode preset(ZString("preset"));
  ZContentRef shown(ZString("Dub Space"), ZContentRef::kSingleLine);
  ZPresetListRow row(shown, &preset);
  EXPECT_EQ(Utf8Of(row.GetText()), "Dub Space");
  EXPECT_EQ(row.preset, &preset);
  EXPECT_EQ(row.GetState(), ZListItem::kEnabled | ZListItem::kCheckable);
  // Taken after the row was built, so the count already includes the row's own reference and only
  // the one from GetContent is added.
  const int32_t before = shown.GetReferenceCount();
  {
    ZContentRef got = row.GetContent(nullptr, 0);
    EXPECT_EQ(got.Get(), shown.Get()) << "a new reference to the row's content, not a copy";
    EXPECT_EQ(shown.GetReferenceCount(), before + 1);
  }
  EXPECT_EQ(shown.GetReferenceCount(), before);
}

TEST(ZPresetListRow, ComparesNamesWithoutCase) {
  struct Case {
    const char *a, *b;
    int32_t order;
  };
  for (const Case& c : {Case{"Dub", "dub", 0}, Case{"alpha", "Beta", -1}, Case{"Zed", "abc", 1}, Case{"Pad", "Pad A", -1},
                        Case{"", "a", -1}}) {
    ZPresetListRow a(ZContentRef(ZString(c.a), 24), nullptr), b(ZContentRef(ZString(c.b), 24), nullptr);
    EXPECT_EQ(a.Compare(&b), c.order) << c.a << " " << c.b;
    // Swapping the two sides must flip the sign, which would expose an order that is not
    // symmetric.
    EXPECT_EQ(b.Compare(&a), -c.order) << c.a << " " << c.b;
    EXPECT_EQ(a.Compare(ZString(c.b)), c.order) << c.a << " " << c.b;
  }
  ZPresetListRow a(ZContentRef(ZString("a"), 24), nullptr);
  EXPECT_EQ(a.Compare(static_cast<ZListItem*>(nullptr)), 1);
}

TEST(ZPresetListRow, OwnedAttachmentsGoWithTheRowAndBorrowedOnesStay) {
  static int destroyed;
  // The counter is static and would keep its value if the test were repeated in one process.
  destroyed = 0;
  auto count = [](void* p) { ++*static_cast<int*>(p); };
  ZListItemArray rows;
  auto* row = new ZPresetListRow(ZContentRef(ZString("Owned"), 24), nullptr);
  // Kind 2 is owned and runs its callback when the row goes; kind 1 is borrowed and does not. Two
  // owned attachments over the two rows make the expected 2.
  row->attachments[0] = {2, &destroyed, count};
  row->attachments[1] = {1, &destroyed, count};
  auto* other = new ZPresetListRow(ZContentRef(ZString("Other"), 24), nullptr);
  other->attachments[1] = {2, &destroyed, count};
  rows.Append(row);
  rows.Append(other);
  rows.Clear();
  EXPECT_EQ(destroyed, 2);
}

} // namespace
