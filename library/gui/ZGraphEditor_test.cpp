// The graph editor's item list and the items' way out of it.
#include "library/gui/ZGraphEditor.h"

#include "library/gui/ZGraphItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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


// An item that reports its transform updates and a minimal size.
class SizedItem : public ZGraphItem {
public:
  SizedItem(int32_t w, int32_t h) : w_(w), h_(h) {}
  void UpdateTransform() override { ++updates; }
  void GetMinimalSize(int32_t& width, int32_t& height) const override {
    width = w_;
    height = h_;
  }
  int updates = 0;

private:
  int32_t w_, h_;
};

TEST(ZGraphEditor, ANewEditorShowsZoomersAndLabelsAndHasNoFrameYet) {
  ZGraphEditor editor;
  EXPECT_EQ(editor.Flags, 0xfbcu);
  EXPECT_TRUE(editor.FrameRect.IsEmpty());
  EXPECT_TRUE(editor.GetRanges().IsDefault());
}

TEST(ZGraphEditor, LayoutMarginsFollowTheFrameAndLabelFlags) {
  const struct {
    uint32_t flags;
    ZRect frame;
  } cases[] = {
      {ZGraphEditor::kDefaultFlags, ZRect(41, 5, 394, 182)},  // labels below (12 + 5) and left (36 + 5)
      {ZGraphEditor::kFramed, ZRect(5, 5, 394, 194)},
      {ZGraphEditor::kYLabelsRight, ZRect(5, 5, 358, 194)},
      {0, ZRect(0, 0, 399, 199)},
  };
  for (const auto& c : cases) {
    ZGraphEditor editor;
    SizedItem item(0, 0);
    editor.AddGraph(item);
    editor.Flags = c.flags;
    editor.LayoutGraphArea(ZRect(0, 0, 399, 199), 12, 36);
    EXPECT_EQ(editor.FrameRect, c.frame) << c.flags;
    EXPECT_EQ(editor.OuterFrameRect, ZRect(c.frame.left - 2, c.frame.top - 2, c.frame.right + 2, c.frame.bottom + 2));
    EXPECT_EQ(editor.ItemArea, ZRect(c.frame.left - 2, 0, 399, c.frame.bottom + 2));
    EXPECT_EQ(item.updates, 1);
  }
}

TEST(ZGraphEditor, MinimalSizeTakesTheLargestItemAndTheMargins) {
  ZGraphEditor bare;
  bare.HideAxesAndZoomers();
  EXPECT_EQ(bare.Flags & 0x87cu, 0u);
  int32_t w = 0, h = 0;
  bare.GetMinimalSize(w, h, 12, 36);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 30 + 5);  // no margins; the bottom five stay
  ZGraphEditor editor;
  SizedItem small(10, 10), tall(80, 50);
  editor.AddGraph(small);
  editor.AddGraph(tall);
  editor.GetMinimalSize(w, h, 12, 36);
  EXPECT_EQ(w, 80 + 41 + 5);
  EXPECT_EQ(h, 50 + 17 + 5);
}

TEST(ZGraphEditor, ZoomerViewsBecomeTheAttachedRanges) {
  ZGraphEditor editor;
  SizedItem item(0, 0);
  editor.AddGraph(item);
  ZGraphRanges owner;
  editor.AttachRanges(owner);
  for (int32_t b = 0; b < 4; ++b) EXPECT_TRUE(editor.IsChanged(b));
  editor.ClearChanged();
  editor.OnZoomerChanged(0.1, 0.3, 0.25, 0.5);
  EXPECT_DOUBLE_EQ(owner.MinX, 0.1);
  EXPECT_DOUBLE_EQ(owner.MaxX, 0.4);
  EXPECT_DOUBLE_EQ(owner.MinY, 0.25);
  EXPECT_DOUBLE_EQ(owner.MaxY, 0.75);
  EXPECT_TRUE(editor.IsChanged(3));
  EXPECT_EQ(item.updates, 1);
  EXPECT_EQ(&editor.GetRanges(), &owner);
}

TEST(ZGraphEditor, SnapsToTheNearerGridValueTiesUp) {
  ZGraphEditor editor;
  EXPECT_DOUBLE_EQ(editor.SnapX(0.37), 0.37);  // no list
  editor.SnapList[0] = {0.5};
  const struct {
    double in, out;
  } cases[] = {{0.24, 0.0}, {0.25, 0.5}, {-5.0, 0.0}, {7.0, 1.0}, {0.5, 0.5}, {0.76, 1.0}, {0.74, 0.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(editor.SnapX(c.in), c.out) << c.in;
  EXPECT_EQ(editor.SnapList[0], (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_DOUBLE_EQ(editor.SnapY(0.3), 0.3);  // the Y list is its own
  editor.SnapList[1] = {0.9, 0.2};
  EXPECT_DOUBLE_EQ(editor.SnapY(0.3), 0.2);
  EXPECT_DOUBLE_EQ(editor.SnapY(0.94), 0.9);
}

ZString& Hertz(ZString& out, const ZGraphEditor&, double value) {
  out = ZString(value > 0.5 ? "high" : "low");
  return out;
}

TEST(ZGraphEditor, PointTextsJoinTheValueTextsAndNullRestoresTheDefault) {
  ZGraphEditor editor;
  ZString text;
  EXPECT_EQ(editor.GetPointText(text, 0.5, 0.25), ZString("50.0%\n25.0%"));
  editor.SetXValueText(&Hertz);
  EXPECT_EQ(editor.GetPointText(text, 0.75, 0.25), ZString("high\n25.0%"));
  editor.SetYValueText(&Hertz);
  EXPECT_EQ(FormatValueByCallback(editor, text, 0.1), ZString("low"));
  editor.SetPointTextCallback([](ZString& out, const ZGraphEditor&, double, double) -> ZString& {
    out = ZString("point");
    return out;
  });
  EXPECT_EQ(editor.GetPointText(text, 0.0, 0.0), ZString("point"));
  editor.SetPointTextCallback(nullptr);
  editor.SetXValueText(nullptr);
  EXPECT_EQ(editor.GetPointText(text, 0.0, 1.0), ZString("0.00%\nhigh"));
}

} // namespace
