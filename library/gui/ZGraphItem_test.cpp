// The common part of graph items: leaving the editor on destruction, attached objects.
#include "library/gui/ZGraphEditor.h"
#include "library/gui/ZGraphItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Watched : ZGraphItemAttachment {
  explicit Watched(bool& gone) : gone_(gone) {}
  ~Watched() override { gone_ = true; }
  bool& gone_;
};

TEST(ZGraphItemBase, DestroyingAListedItemRemovesExactlyItsEntry) {
  ZGraphEditor editor;
  ZGraphItem a, c;
  auto b = std::make_unique<ZGraphItem>();
  editor.AddGraph(a);
  editor.AddGraph(*b);
  editor.AddGraph(c);
  b.reset();
  ASSERT_EQ(editor.GetGraphCount(), 2);
  EXPECT_EQ(editor.GetGraphItem(0), &a);
  EXPECT_EQ(editor.GetGraphItem(1), &c);
  // An item that was never listed leaves the editor alone.
  { ZGraphItem unlisted; }
  EXPECT_EQ(editor.GetGraphCount(), 2);
}

TEST(ZGraphItemBase, OnlyAnOwnedAttachmentIsDeleted) {
  bool ownedGone = false, borrowedGone = false;
  Watched borrowed(borrowedGone);
  {
    ZGraphItem item;
    item.SetAttachment(&borrowed, 1);
  }
  EXPECT_FALSE(borrowedGone);
  {
    ZGraphItem item;
    item.SetAttachment(new Watched(ownedGone), ZGraphItem::kOwnedAttachment);
  }
  EXPECT_TRUE(ownedGone);
}

} // namespace
