/*
 * Checks a list row's defaults, the packing of its state byte and the release of owned
 * attachments.
 */
#include "library/gui/controls/ZContentListItem.h"

#include "library/io/ui/ZContent.h"

#include <gtest/gtest.h>

namespace {

TEST(ZContentListItem, ANewItemIsEnabledWithACheckBoxOnOneLeftAlignedLine) {
  ZContentListItem item;
  EXPECT_EQ(item.GetState(), 0x24);
  ASSERT_NE(item.content.Get(), nullptr);
  EXPECT_EQ(item.content->TextFlags, 0x18);
  EXPECT_EQ(item.content->Alignment, 1);
  EXPECT_EQ(item.content.GetReferenceCount(), 1);
  item.checkState = 6; // only bits 0-1 count
  item.selected = true;
  item.fourthFlag = true;
  item.enabled = false;
  item.hasCheckBox = false;
  // 6 & 3 leaves 2, selected adds 0x08 and the fourth flag 0x10, which makes 0x1A.
  EXPECT_EQ(item.GetState(), 0x1A);
}

TEST(ZContentListItem, AnOwnedAttachmentGoesWithTheItem) {
  static int destroyed = 0;
  destroyed = 0;
  {
    ZContentListItem item;
    item.attachments[0] = {2, &destroyed, [](void* p) { ++*static_cast<int*>(p); }};
    // Kind 1 is not owned, so its destroy function must not run; both share one counter, hence the
    // 1.
    item.attachments[1] = {1, &destroyed, [](void* p) { ++*static_cast<int*>(p); }};
  }
  EXPECT_EQ(destroyed, 1);
}

} // namespace
