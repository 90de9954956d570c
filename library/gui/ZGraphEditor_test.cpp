// The graph editor's item list and the items' way out of it.
#include "library/gui/ZGraphEditor.h"

#include "library/gui/ZGraphItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ZGraphEditor, ListsItsItemsOnceAndInOrder) {
  ZGraphEditor editor;
  ZGraphItem a, b;
  editor.AddGraph(a, true);
  editor.AddGraph(b);
  editor.AddGraph(a);
  ASSERT_EQ(editor.GetGraphCount(), 2);
  EXPECT_EQ(editor.GetGraphItem(0), &a);
  EXPECT_EQ(editor.GetGraphItem(1), &b);
  EXPECT_EQ(a.GetGraph(), &editor);

  editor.RemoveGraph(a);
  EXPECT_EQ(editor.GetGraphCount(), 1);
  EXPECT_EQ(a.GetGraph(), nullptr);
  editor.RemoveGraph(a);
  EXPECT_EQ(editor.GetGraphCount(), 1);
}

TEST(ZGraphEditor, AnItemMovesBetweenEditorsAndLeavesWhenDestroyed) {
  ZGraphEditor first, second;
  auto item = std::make_unique<ZGraphItem>();
  first.AddGraph(*item);
  second.AddGraph(*item);
  EXPECT_EQ(first.GetGraphCount(), 0);
  EXPECT_EQ(item->GetGraph(), &second);
  item.reset();
  EXPECT_EQ(second.GetGraphCount(), 0);
}

TEST(ZGraphEditor, ItemsOutliveTheirEditor) {
  ZGraphItem item;
  {
    ZGraphEditor editor;
    editor.AddGraph(item);
  }
  EXPECT_EQ(item.GetGraph(), nullptr);
}

} // namespace
