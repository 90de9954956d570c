// Teardown of what controls hold: an attachment holder deletes the control it holds (and
// nothing when empty); a content shared by two text controls lives until the second goes.
#include "library/gui/styles/ZAttachmentHolder.h"

#include "library/gui/content/ZContentElement.h"
#include "library/gui/controls/ZTextControl.h"
#include "library/gui/styles/testing/ZStyleTestSupport.h"
#include "library/io/ui/ZContent.h"

#include <gtest/gtest.h>

namespace {

// A custom content element that reports its end.
class ZWatchedElement : public ZContentElement {
public:
  explicit ZWatchedElement(bool* gone) : gone_(gone) {}
  // Writes through the caller's pointer, so the flag must outlive the element and its clones.
  ~ZWatchedElement() override { *gone_ = true; }
  // A clone reports to the same flag, so the end of either one sets it.
  ZContentElement* Clone() const override { return new ZWatchedElement(gone_); }
  void Paint(const ZContentRef&, ZDrawer*, const ZRect&, uint8_t) override {}
  void GetSize(const ZContentRef&, ZDrawer*, int32_t& w, int32_t& h) override { w = h = 0; }
  bool CanWrap(const ZContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZContentRef&, ZDrawer*, int32_t) override { return 0; }
  int32_t GetHeightForWidth(const ZContentRef&, ZDrawer*, int32_t, int32_t*) override { return 0; }
  int32_t GetMinimalWidth(const ZContentRef&, ZDrawer*) override { return 0; }
  int32_t GetHeight(const ZContentRef&, ZDrawer*) override { return 0; }

private:
  bool* gone_;
};

TEST(ZAttachmentHolderTest, TheHolderDeletesItsControlOnceAndAnEmptyOneNothing) {
  ZStyleTestWindow box;
  ZControl* child = box.Add(4, ZPoint(10, 10));
  {
    ZAttachmentHolder empty;
  }
  EXPECT_EQ(box.window->GetChildCount(), 1);
  {
    // The table dies at the closing brace and takes both holders with it; the first deletes the
    // child, the second holds nothing.
    ZTaggedDataTable<4> table;
    table.Insert(1, ZTaggedDataTable<4>::kOwned, new ZAttachmentHolder(child));
    table.Insert(2, ZTaggedDataTable<4>::kOwned, new ZAttachmentHolder);
  }
  // Deleting the control also took it out of its parent's list of children.
  EXPECT_EQ(box.window->GetChildCount(), 0);
}

TEST(ZAttachmentHolderTest, ASharedContentOutlivesTheFirstOfItsControls) {
  // Declared before the window, so it is still there if an early exit leaves the controls to be
  // torn down later.
  bool gone = false;
  ZStyleTestWindow box;
  ZTextControl* first;
  ZTextControl* second;
  {
    // This reference ends with the block, which leaves the content to the two controls.
    ZContentRef content;
    content.MakePrivate()->SetCustomElement(new ZWatchedElement(&gone), true);
    first = new ZTextControl(box.window, ZString("First"), content);
    second = new ZTextControl(box.window, ZString("Second"), content);
  }
  // The reading is one above the number of controls: 3 with two of them, 2 after the first is
  // deleted.
  EXPECT_EQ(first->GetContent().GetReferenceCount(), 3);
  delete first;
  EXPECT_FALSE(gone);
  EXPECT_EQ(second->GetContent().GetReferenceCount(), 2);
  delete second;
  EXPECT_TRUE(gone);
}

} // namespace
