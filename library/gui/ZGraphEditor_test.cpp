// The graph editor: its item list, layout, zoom windows, snapping, texts and painting.
#include "library/gui/ZGraphEditor.h"

#include "library/core/string/ZException.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/controls/ZGraphScale.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/testing/ZGraphTestSupport.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The second AddGraph(a) neither lists the item twice nor moves it to the end, so a stays at index
// 0 and b at 1. The editor's list and the item's back pointer have to change together.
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
  // a is no longer listed, so this second removal must change nothing and leave the entry of b
  // alone.
  editor.RemoveGraph(a);
  EXPECT_EQ(editor.GetGraphCount(), 1);
}

TEST(ZGraphEditor, AnItemMovesBetweenEditorsAndLeavesWhenDestroyed) {
  ZGraphEditor first, second;
  auto item = std::make_unique<ZGraphItem>();
  first.AddGraph(*item);
  // Adding the item to a second editor takes it out of the first, because an item has a single
  // back pointer and its destructor can tell only that one editor.
  second.AddGraph(*item);
  EXPECT_EQ(first.GetGraphCount(), 0);
  EXPECT_EQ(item->GetGraph(), &second);
  item.reset();
  EXPECT_EQ(second.GetGraphCount(), 0);
}

// The inner scope makes the editor die first. It must clear the back pointer of the item it lists,
// because the item's destructor calls DetachItem on the editor whenever that pointer is not null.
TEST(ZGraphEditor, ItemsOutliveTheirEditor) {
  ZGraphItem item;
  {
    ZGraphEditor editor;
    editor.AddGraph(item);
  }
  EXPECT_EQ(item.GetGraph(), nullptr);
}

// An item with its own ranges that reports its transform updates and a minimal size.
class SizedItem : public ZGraphItem {
public:
  SizedItem(int32_t w, int32_t h, double x0 = 0, double x1 = 1) : w_(w), h_(h), x0_(x0), x1_(x1) {}
  void UpdateTransform(ZGraphEditor&) override { ++updates; }
  void GetMinimalSize(ZGraphEditor&, int32_t& width, int32_t& height) override {
    width = w_;
    height = h_;
  }
  // The Y range starts at -1 where the base class gives 0, so a -1 seen in an editor shows that
  // this override was asked.
  void GetRange(double& x0, double& x1, double& y0, double& y1) override {
    x0 = x0_;
    x1 = x1_;
    y0 = -1;
    y1 = 1;
  }
  int updates = 0;

private:
  int32_t w_, h_;
  double x0_, x1_;
};

TEST(ZGraphEditor, OnlyTheFirstItemAddedWithTheRangeCopyHandsItsRangesOver) {
  ZGraphEditor editor;
  SizedItem first(0, 0, 20, 20000), second(0, 0, 5, 6);
  editor.AddGraph(first, true);
  EXPECT_EQ(editor.RangeMinX, 20);
  EXPECT_EQ(editor.RangeMaxX, 20000);
  EXPECT_EQ(editor.RangeMinY, -1);
  // This call passes true as well, yet the editor keeps 20 to 20000 instead of taking 5 to 6.
  // Adding second also leaves the transform of first alone, hence its single update.
  editor.AddGraph(second, true);
  EXPECT_EQ(editor.RangeMinX, 20);
  EXPECT_EQ(editor.RangeMaxX, 20000);
  EXPECT_EQ(first.updates, 1);  // every item's transform once when added
}

// The flags are compared with a literal, so a change of the default bits is noticed here. The plot
// rectangle stays empty until a layout runs, and painting does nothing in that state.
TEST(ZGraphEditor, ANewEditorShowsZoomersAndLabelsAndHasNoPlotYet) {
  ZGraphEditor editor;
  EXPECT_EQ(editor.Flags, 0xfbcu);
  EXPECT_TRUE(editor.PlotRect.IsEmpty());
  EXPECT_TRUE(editor.GetRanges().IsDefault());
  ASSERT_NE(editor.ZoomerX, nullptr);
  ASSERT_NE(editor.ZoomerY, nullptr);
  EXPECT_EQ(editor.ZoomerX->id, ZString("ZoomerX"));
  EXPECT_EQ(editor.ZoomerY->id, ZString("ZoomerY"));
}

TEST(ZGraphEditor, LayoutMarginsFollowTheFrameAndLabelFlags) {
  const struct {
    uint32_t flags;
    ZRect plot;
  } cases[] = {
      {ZGraphEditor::kDefaultFlags, ZRect(41, 5, 394, 182)},  // labels below (12 + 5) and left (36 + 5)
      {ZGraphEditor::kFramed, ZRect(5, 5, 394, 194)},
      {ZGraphEditor::kYLabelsRight, ZRect(5, 5, 358, 194)},
      {0, ZRect(0, 0, 399, 199)},
  };
  // The area is inclusive, 0..399 by 0..199. With the default flags the plot ends at 399 - 5 = 394
  // and 199 - 17 = 182; labels on the right move the 41 pixel margin to that side, giving 399 - 41
  // = 358.
  for (const auto& c : cases) {
    ZGraphEditor editor;
    SizedItem item(0, 0);
    editor.AddGraph(item);
    editor.Flags = c.flags;
    editor.UpdateLayout(ZRect(0, 0, 399, 199));
    EXPECT_EQ(editor.PlotRect, c.plot) << c.flags;
    // The item clip is the plot grown by two pixels on each side. The layer rectangle shares its
    // left and bottom edges but runs to the top and right of the whole area: 39, 0, 399, 184 with
    // the default flags.
    EXPECT_EQ(editor.ItemClipRect, ZRect(c.plot.left - 2, c.plot.top - 2, c.plot.right + 2, c.plot.bottom + 2));
    EXPECT_EQ(editor.LayerRect, ZRect(c.plot.left - 2, 0, 399, c.plot.bottom + 2));
    // One update comes from AddGraph and one from UpdateLayout.
    EXPECT_EQ(item.updates, 2);
    EXPECT_EQ(editor.ZoomerX->IsVisible(), (c.flags & ZGraphEditor::kXZoomer) != 0);
    EXPECT_EQ(editor.ZoomerY->IsVisible(), (c.flags & ZGraphEditor::kYZoomer) != 0);
  }
}

// Without items the plot still asks for 60 by 30. With items the largest width and height are
// taken and the margins added: 80 + 41 + 5 = 126 wide and 50 + 17 + 5 = 72 high.
TEST(ZGraphEditor, MinimalSizeTakesTheLargestItemAndTheMargins) {
  ZGraphEditor bare;
  bare.HideAxesAndZoomers();
  EXPECT_EQ(bare.Flags & 0x87cu, 0u);
  int32_t w = 0, h = 0;
  bare.GetMinimalSize(w, h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 30 + 5);  // no margins; the bottom five stay
  ZGraphEditor editor;
  SizedItem small(10, 10), tall(80, 50);
  editor.AddGraph(small);
  editor.AddGraph(tall);
  editor.GetMinimalSize(w, h);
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
  // Attaching has marked all four values as changed. Without this reset the IsChanged(3) check
  // below would pass even if OnZoomerChanged did nothing.
  editor.ClearChanged();
  // The third and fourth arguments are a start and a length, not an end: 0.1 and 0.3 become the
  // range 0.1..0.4, and 0.25 and 0.5 on Y become 0.25..0.75.
  editor.ZoomerX->SetRange(0, 1, 0.1, 0.3, false);
  editor.ZoomerY->SetRange(0, 1, 0.25, 0.5, false);
  item.updates = 0;
  editor.OnZoomerChanged();
  EXPECT_DOUBLE_EQ(owner.MinX, 0.1);
  EXPECT_DOUBLE_EQ(owner.MaxX, 0.4);
  EXPECT_DOUBLE_EQ(owner.MinY, 0.25);
  EXPECT_DOUBLE_EQ(owner.MaxY, 0.75);
  EXPECT_TRUE(editor.IsChanged(3));
  EXPECT_EQ(item.updates, 1);
  EXPECT_EQ(&editor.GetRanges(), &owner);
}

TEST(ZGraphEditor, SnapsToTheNearestGridValueTiesUp) {
  ZGraphEditor editor;
  EXPECT_DOUBLE_EQ(editor.SnapToGridX(0.37), 0.37);  // no grid lines
  // Just the inner line is given. Snapping adds the ends 0 and 1 to this stored list and keeps it
  // sorted, and repeated calls do not add them again.
  editor.GridValues[0] = {0.5};
  const struct {
    double in, out;
  } cases[] = {{0.24, 0.0}, {0.25, 0.5}, {-5.0, 0.0}, {7.0, 1.0}, {0.5, 0.5}, {0.76, 1.0}, {0.74, 0.5}};
  // 0.24 is 0.24 away from 0 and 0.26 away from 0.5, so it goes down; 0.25 is equally far from
  // both and goes up. Values outside 0..1, such as -5 and 7, land on the nearest end.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(editor.SnapToGridX(c.in), c.out) << c.in;
  EXPECT_EQ(editor.GridValues[0], (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_DOUBLE_EQ(editor.SnapToGridY(0.3), 0.3);  // the Y list is its own
  // The list may be given unsorted. 0.94 is 0.04 away from 0.9 and 0.06 away from the added end 1,
  // so it takes 0.9.
  editor.GridValues[1] = {0.9, 0.2};
  EXPECT_DOUBLE_EQ(editor.SnapToGridY(0.3), 0.2);
  EXPECT_DOUBLE_EQ(editor.SnapToGridY(0.94), 0.9);
}

// A value text callback fills out and returns that same string. The split at 0.5 gives two
// distinct texts: 0.75 reads "high" and 0.1 reads "low".
ZString& Hertz(ZString& out, const ZGraphEditor&, double value) {
  out = ZString(value > 0.5 ? "high" : "low");
  return out;
}

TEST(ZGraphEditor, PointTextsJoinTheValueTextsAndNullRestoresTheDefault) {
  ZGraphEditor editor;
  ZString text;
  EXPECT_EQ(editor.FormatPoint(text, 0.5, 0.25), ZString("50.0%\n25.0%"));
  editor.SetXValueText(&Hertz);
  EXPECT_EQ(editor.FormatPoint(text, 0.75, 0.25), ZString("high\n25.0%"));
  editor.SetYValueText(&Hertz);
  EXPECT_EQ(FormatValueByCallback(editor, text, 0.1), ZString("low"));
  EXPECT_EQ(FormatValueTwoDecimals(text, editor, 0.126), ZString("0.13"));
  EXPECT_EQ(FormatValueTwoDecimals(text, editor, -3.0), ZString("-3.00"));
  // A point callback replaces the whole text, so the two value callbacks, both still set, have no
  // effect while it is installed.
  editor.SetPointTextCallback([](ZString& out, const ZGraphEditor&, double, double) -> ZString& {
    out = ZString("point");
    return out;
  });
  EXPECT_EQ(editor.FormatPoint(text, 0.0, 0.0), ZString("point"));
  // Null brings back the joined form, not an empty text. With X reset too, Hertz remains on Y
  // alone, so (0, 1) reads as a percentage followed by "high".
  editor.SetPointTextCallback(nullptr);
  editor.SetXValueText(nullptr);
  EXPECT_EQ(editor.FormatPoint(text, 0.0, 1.0), ZString("0.00%\nhigh"));
}

TEST(ZGraphEditor, ThePointTextOfAPixelGoesThroughTheRangesAndZoomWindows) {
  ZGraphEditor editor;
  editor.Flags = 0;
  editor.UpdateLayout(ZRect(0, 0, 100, 50));
  editor.RangeMinX = 0;
  editor.RangeMaxX = 200;
  // Each pair is a start and a length, so 0.5, 0.5 shows the upper half of X. Column 50 gives 0.5
  // + 0.5 × 0.5 = 0.75, which is 150 in 0..200, and the default percentage format turns that into
  // 15000.0%.
  editor.SetZoomWindows(0.5, 0.5, 0.0, 1.0);
  ZString text;
  // Column 50 of 0..100 is the middle of the zoom window 0.5..1: 0.75 of 200; row 50 is
  // the bottom.
  EXPECT_EQ(editor.GetPointText(text, 50, 50), ZString("15000.0%\n0.00%"));
}

TEST(ZGraphEditor, ContrastColoursAreBlackForLightAndTheBrightestHueForDark) {
  const struct {
    ZColor in, out;
  } cases[] = {
      {ZColor(0x60, 0xA0, 0xFF, 0x40), ZColor(0, 0, 0, 0x40)},
      {ZColor(0x80, 0x10, 0x10), ZColor(0, 0, 0)},
      {ZColor(0x20, 0x40, 0x10, 0x99), ZColor(0x7F, 0xFF, 0x3F, 0x99)},
      {ZColor(0, 0, 0), ZColor(255, 255, 255)},
  };
  // The largest component of the third colour is 0x40, so its components are scaled by 255 / 64
  // and truncated: 0x20 becomes 127 and 0x10 becomes 63. A largest component of 0x80 already
  // counts as light. Black has no hue to scale and turns white; alpha passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(ZGraphEditor::ContrastColor(c.in).GetValue(), c.out.GetValue());
}

// ---- Painting ----------------------------------------------------------------------------

// Counts its paints and optionally posts a hover text.
class PaintedItem : public ZGraphItem {
public:
  void Paint(ZGraphEditor& graph, ZDrawer&) override {
    ++paints;
    order.push_back(this);
    // The text is posted from inside the item's paint, so the editor has to draw it after the
    // items to show it in the same pass.
    if (!hover.IsEmpty()) graph.SetHoverText(hover, ZColor(0, 0, 0, 0));
  }
  int paints = 0;
  ZString hover;
  // Shared by all instances so that it records the order across items. Painting only appends, so
  // it has to be cleared before a paint whose order matters.
  static std::vector<PaintedItem*> order;
};
std::vector<PaintedItem*> PaintedItem::order;

struct PaintCounter : ZEventReceiver {
  void OnPaint(const ZControlEventInfo&) { ++paints; }
  int paints = 0;
};

// The area is inclusive: columns 0..645 less 41 on the left and 5 on the right leave 41..640, and
// rows 0..321 less 5 above and 17 below leave 5..304.
class ZGraphEditorPaint : public ZGraphTest {
protected:
  // A 600 x 300 plot at (41, 5) with the default flags.
  ZGraphEditor* MakeDefault() { return MakeEditor(ZRect(0, 0, 645, 321)); }
};

TEST_F(ZGraphEditorPaint, AnEmptyPlotPaintsNothingAndKeepsTheHoverText) {
  auto* e = new ZGraphEditor(window.get(), ZString("Graph"));
  ASSERT_TRUE(e->PlotRect.IsEmpty());
  PaintCounter counter;
  e->paintEvent.Subscribe(&counter, &PaintCounter::OnPaint);
  PaintedItem item;
  e->AddGraph(item);
  e->SetHoverText(ZString("kept"), ZColor(0, 0, 0, 0));
  ZGraphRecordingDrawer d(&bitmap, e);
  // With no layout done, PaintGraph must return before it sends the paint event, paints items or
  // touches the stored hover text.
  e->PaintGraph(d);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(item.paints, 0);
  EXPECT_TRUE(d.fills.empty() && d.texts.empty() && d.lines.empty());
  EXPECT_EQ(e->GetHoverText(), ZString("kept"));
}

TEST_F(ZGraphEditorPaint, WithoutScalesLabelsAndGridAreEvenlySpaced) {
  ZGraphEditor* e = MakeDefault();
  ASSERT_EQ(e->PlotRect, ZRect(41, 5, 640, 304));
  PaintCounter counter;
  e->paintEvent.Subscribe(&counter, &PaintCounter::OnPaint);
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  SaveShot("graph_fallback_axes");
  EXPECT_EQ(counter.paints, 1);

  // X labels: both ends over the whole band, then every 60 pixels centred.
  std::vector<ZGraphRecordingDrawer::Text> below;
  // The plot's last row is 304, so row 305 singles out the X labels among the recorded texts.
  for (const auto& t : d.texts)
    if (t.rect.top == 305) below.push_back(t);
  // 600 pixels at 60 per label make 10 steps: two end labels and 9 inner ones. The ends are drawn
  // first, which puts inner label i at index i + 1.
  ASSERT_EQ(below.size(), 11u);
  EXPECT_EQ(below[0].text, "0.00%");
  EXPECT_EQ(below[0].flags, 0x18);
  EXPECT_EQ(below[1].text, "100.0%");
  EXPECT_EQ(below[1].flags, 0x1A);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(below[size_t(i + 1)].rect.left, 41 + i * 60 - 60) << i;
    EXPECT_EQ(below[size_t(i + 1)].rect.right, 41 + i * 60 + 60) << i;
    EXPECT_EQ(below[size_t(i + 1)].flags, 0x19);
  }
  // Index 5 is inner label 4, at 4 / 10 of the range.
  EXPECT_EQ(below[5].text, "40.0%");

  // 80 vertical steps: 79 lines, every fourth in the major colour (white: the light
  // shape colour's black contrast is not readable on the style's dark plot).
  const auto vertical = d.VerticalLines();
  ASSERT_EQ(vertical.size(), 79u);
  for (size_t i = 0; i < vertical.size(); ++i) {
    const int32_t step = int32_t(i) + 1;
    // Multiplying before dividing keeps the 7.5 pixel step from drifting: step 1 lands on 41 + 7 =
    // 48 and step 2 on 41 + 15 = 56.
    EXPECT_EQ(vertical[i].rect.left, 41 + step * 600 / 80);
    EXPECT_EQ(vertical[i].rect.top, 5);
    EXPECT_EQ(vertical[i].rect.bottom, 304);
    EXPECT_EQ(vertical[i].color.GetValue(),
              step % 4 == 0 ? ZColor(255, 255, 255, 200).GetValue() : ZColor(255, 255, 255, 100).GetValue());
  }
  // (300 / 30) × 4 horizontal steps.
  EXPECT_EQ(d.HorizontalLines().size(), 39u);
  // The frame: bottom and left edges in the axis colour.
  ASSERT_GE(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].from.y, 304);
  EXPECT_EQ(d.lines[0].to.x, 640);
  EXPECT_EQ(d.lines[1].from.x, 41);
  EXPECT_EQ(d.lines[0].color.GetValue(), ZColor(0x60, 0xA0, 0xFF, 255).GetValue());
  // Without grid values from a scale nothing is snapped.
  EXPECT_TRUE(e->GridValues[0].empty());
}

TEST_F(ZGraphEditorPaint, GridLinesTakeTheContrastColourOnlyWhereTheStyleCanShowIt) {
  struct Case {
    const char* what;
    bool inverted;
    ZColor gridField;
    ZColor major, minor;
  };
  const Case cases[] = {
      // Light shapes sit on a dark plot: black would vanish, the style's readable form shows.
      {"dark plot", false, ZColor(0, 0, 0, 0), ZColor(255, 255, 255, 200), ZColor(255, 255, 255, 100)},
      // Drawn inverted the plot is light: the black contrast colour itself.
      {"light plot", true, ZColor(0, 0, 0, 0), ZColor(0, 0, 0, 200), ZColor(0, 0, 0, 100)},
      // An owner's grid colour is taken as it is, the minor lines at half its alpha.
      {"own colour", false, ZColor(0x69, 0x62, 0x74, 0xAA), ZColor(0x69, 0x62, 0x74, 0xAA),
       ZColor(0x69, 0x62, 0x74, 0x55)},
  };
  for (const Case& c : cases) {
    ZGraphEditor* e = MakeDefault();
    ZStyleControlBits::Set(e, ZStyleControlBits::kOwnInversion, c.inverted);
    e->GridColor = c.gridField;
    ZGraphRecordingDrawer d(&bitmap, e);
    e->PaintGraph(d);
    const auto vertical = d.VerticalLines();
    ASSERT_EQ(vertical.size(), 79u) << c.what;
    // Index 3 is step 4, the first major line, and index 0 is step 1, a minor one. For the own
    // colour, half of 0xAA (170) is 0x55 (85).
    EXPECT_EQ(vertical[3].color.GetValue(), c.major.GetValue()) << c.what;
    EXPECT_EQ(vertical[0].color.GetValue(), c.minor.GetValue()) << c.what;
  }
}

TEST_F(ZGraphEditorPaint, NoXSubdivisionsRemoveTheFallbackXGridAndTheMinorScaledLines) {
  ZGraphEditor* e = MakeDefault();
  e->SubdivisionsX = 0;
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  EXPECT_TRUE(d.VerticalLines().empty());
  EXPECT_FALSE(d.HorizontalLines().empty());

  ZGraphScale scale;
  // The three ticks sit at 0, 0.5 and 1. The outer two fall on the plot edges and get no grid
  // line; the middle one lands on 41 + 0.5 × 599 = 340.5, truncated to 340.
  scale.SetIntegerTicks(1, 3, 1);
  e->XScale = &scale;
  // The recorder accumulates over paints, so the first paint's records are dropped before the
  // second.
  d.Clear();
  e->PaintGraph(d);
  const auto vertical = d.VerticalLines();
  ASSERT_EQ(vertical.size(), 1u);  // the middle major line only
  EXPECT_EQ(vertical[0].rect.left, 340);
}

TEST_F(ZGraphEditorPaint, AFramedScaleOfThreeTicksDrawsTheMiddleMajorAndAllMinorLines) {
  ZGraphEditor* e = MakeDefault();
  ZGraphScale scale;
  scale.SetIntegerTicks(1, 3, 1);  // "1", "2", "3" at 0, 0.5, 1
  e->XScale = &scale;
  e->Flags |= ZGraphEditor::kRisingDiagonal;
  bitmap.Fill(ZColor(0x90, 0x90, 0x90));
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  SaveShot("graph_scaled_axis");
  std::vector<int32_t> columns;
  std::vector<uint8_t> alphas;
  for (const auto& f : d.VerticalLines()) {
    columns.push_back(f.rect.left);
    alphas.push_back(f.color.alpha);
  }
  // The major line is drawn before the minor ones, which split each tick interval into four.
  // Fraction 0.125 lands on 41 + 0.125 × 599 = 115.875, truncated to 115; 599 is the distance
  // between the first and last column, not the width.
  EXPECT_EQ(columns, (std::vector<int32_t>{340, 115, 190, 265, 415, 490, 565}));
  EXPECT_EQ(alphas[0], 200);
  EXPECT_EQ(alphas[1], 100);
  // The fractions are stored in drawing order and without the ends. This check has to precede the
  // snapping calls below, which add 0 and 1 and sort the list.
  EXPECT_EQ(e->GridValues[0], (std::vector<double>{0.5, 0.125, 0.25, 0.375, 0.625, 0.75, 0.875}));
  // The labels of the scale in the axis colour.
  int labels = 0;
  for (const auto& t : d.texts)
    if (t.text == "1" || t.text == "2" || t.text == "3") {
      ++labels;
      EXPECT_EQ(t.color.GetValue(), ZColor(0x60, 0xA0, 0xFF).GetValue());
    }
  EXPECT_EQ(labels, 3);
  // Snapping uses the lines of this paint, both ends included.
  EXPECT_DOUBLE_EQ(e->SnapToGridX(0.04), 0.0);
  // 0.6 is 0.1 away from the major line at 0.5 but 0.025 away from the minor one at 0.625, so
  // minor lines attract as well.
  EXPECT_DOUBLE_EQ(e->SnapToGridX(0.6), 0.625);
  EXPECT_EQ(scale.Ticks[0].Label->TextColorIndex, 0);  // the scale's own label untouched
}

TEST_F(ZGraphEditorPaint, AHoverTextSitsBesideThePointerAndFlipsAtThePlotEdges) {
  ZGraphEditor* e = MakeDefault();
  PaintedItem item;
  item.hover = ZString("Hover");
  e->AddGraph(item);
  service->pointer = ZPoint(100, 100);
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  ASSERT_FALSE(d.outlines.empty());
  // The hover box is the last outline drawn. With room on both sides it starts 20 pixels to the
  // right of the pointer and 20 below it.
  const ZRect box = d.outlines.back().rect;
  EXPECT_EQ(box.left, 120);
  EXPECT_EQ(box.top, 120);
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  EXPECT_GT(w, 10);
  EXPECT_EQ(e->GetHoverText(), ZString("Hover"));

  // Near the bottom right corner it goes above and left of the pointer.
  service->pointer = ZPoint(630, 295);
  d.Clear();
  e->PaintGraph(d);
  const ZRect flipped = d.outlines.back().rect;
  // From column 630 the box would start at 650, past the right edge 640, and from row 295 at 315,
  // past the bottom 304, so it flips on both axes. The size measured in the first paint still
  // holds because the text is the same.
  EXPECT_EQ(flipped.left, 630 - w - 1 - 20);
  EXPECT_EQ(flipped.top, 295 - h - 1 - 20);
  // Never above or left of the plot.
  EXPECT_EQ(e->Scaled(20), 20);
}

TEST_F(ZGraphEditorPaint, TheReadoutFollowsThePointerOnlyInsideThePlotAndYieldsToHoverTexts) {
  ZGraphEditor* e = MakeDefault();
  e->Flags |= ZGraphEditor::kReadout;
  service->pointer = ZPoint(41, 304);  // the plot's bottom left corner
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  ASSERT_FALSE(d.texts.empty());
  EXPECT_EQ(d.texts.back().text, "0.00%\n0.00%");
  // Column 10 is left of the plot, which starts at 41, so no box appears although the row is
  // inside.
  service->pointer = ZPoint(10, 155);
  d.Clear();
  e->PaintGraph(d);
  EXPECT_TRUE(d.outlines.empty());
  PaintedItem item;
  item.hover = ZString("mine");
  e->AddGraph(item);
  // Here the pointer is inside the plot, so the readout would be shown had the item not posted its
  // own text.
  service->pointer = ZPoint(341, 155);
  d.Clear();
  e->PaintGraph(d);
  EXPECT_EQ(d.texts.back().text, "mine");
}

// Fails while the axes are painted, either with a ZException, which the editor swallows without a
// report, or with a standard exception, which it reports once.
class ThrowingScale : public ZGraphScale {
public:
  explicit ThrowingScale(bool plain) : plain_(plain) {}
  bool LayoutLabels(ZDrawer*, int32_t, int32_t, int32_t, int32_t, int32_t, ZGraphScaleLayout&,
                    const ZGraphScaleOptions&, double, double, int32_t) override {
    if (plain_) throw ZException("quiet");
    throw std::runtime_error("boom");
  }

private:
  bool plain_;
};

TEST_F(ZGraphEditorPaint, AThrowingScaleStillLetsItemsCrosshairAndRubberBandPaint) {
  for (bool plain : {false, true}) {
    // Created anew in each round, so the counts below cover this round's paint alone.
    ZReportRecorder reports;
    ZGraphEditor* e = MakeDefault();
    e->Flags |= ZGraphEditor::kVerticalCrosshair | ZGraphEditor::kRubberBand;
    e->Selection[0] = 0.25;
    e->Selection[1] = 0.25;
    e->Selection[2] = 0.75;
    e->Selection[3] = 0.75;
    ThrowingScale scale(plain);
    e->XScale = &scale;
    PaintedItem item;
    e->AddGraph(item);
    service->pointer = ZPoint(200, 100);
    ZGraphRecordingDrawer d(&bitmap, e);
    e->PaintGraph(d);
    EXPECT_EQ(item.paints, 1);
    bool crosshair = false;
    for (const auto& f : d.VerticalLines()) crosshair |= f.rect.left == 200;
    EXPECT_TRUE(crosshair);
    // The rubber band is the last outline. Its edges are rounded, whereas scaled grid lines are
    // truncated: 41 + 0.25 × 599 = 190.75 becomes 191 and 5 + 0.25 × 299 = 79.75 becomes 80.
    ASSERT_FALSE(d.outlines.empty());
    // Fractions 0.25 .. 0.75 of the plot, rounded.
    EXPECT_EQ(d.outlines.back().rect, ZRect(191, 80, 490, 229));
    if (plain) {
      EXPECT_EQ(reports.Count(), 0u);
    } else {
      ASSERT_EQ(reports.Count(), 1u);
      EXPECT_EQ(reports.Reports()[0], u"SYSTEM EXCEPTION! ZGraphEditor::Paint axes");
    }
    // The editor holds the address of this round's scale, so it is deleted before the scale goes
    // out of scope.
    delete e;
  }
}

TEST_F(ZGraphEditorPaint, ItemsPaintLastFirstWithForegroundItemsInASecondPass) {
  ZGraphEditor* e = MakeDefault();
  PaintedItem a, b, front, hidden;
  front.SetFlag(ZGraphItem::kForeground, true);
  hidden.SetFlag(ZGraphItem::kVisible, false);
  e->AddGraph(front);
  e->AddGraph(a);
  e->AddGraph(hidden);
  e->AddGraph(b);
  PaintedItem::order.clear();
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  // The list is front, a, hidden, b. The first pass walks it backwards, skipping invisible and
  // foreground items, and gives b, a; the second pass adds front. Within a pass, an item added
  // earlier is therefore drawn over later ones.
  EXPECT_EQ(PaintedItem::order, (std::vector<PaintedItem*>{&b, &a, &front}));
}

TEST_F(ZGraphEditorPaint, AnOwnLayerItemGetsAChildControlThatGoesWithIt) {
  ZGlobalGUISettings& settings = ZGlobalGUISettings::Get();
  // The settings object is global, so the value is saved here and put back at the end for other
  // tests.
  const int32_t enable = settings.enable.load();
  settings.enable = 0;
  ZGraphEditor* e = MakeDefault();
  const int32_t children = e->GetChildCount();
  auto item = std::make_unique<PaintedItem>();
  item->SetFlag(ZGraphItem::kOwnLayer, true);
  e->AddGraph(*item);
  ASSERT_NE(item->GetChildControl(), nullptr);
  EXPECT_EQ(e->GetChildCount(), children + 1);
  EXPECT_EQ(item->GetChildControl()->pos, ZPoint(e->LayerRect.left, e->LayerRect.top));
  // The editor's own pass leaves it to its layer.
  ZGraphRecordingDrawer d(&bitmap, e);
  e->PaintGraph(d);
  EXPECT_EQ(item->paints, 0);
  // Destroying the item detaches it from the editor, which must remove the child control too;
  // otherwise the child would outlive the item it paints.
  item.reset();
  EXPECT_EQ(e->GetChildCount(), children);
  settings.enable = enable;
}

// ---- Item base -----------------------------------------------------------------------------

class ZGraphItemColours : public ZGraphTest {};

TEST_F(ZGraphItemColours, ColoursComeFromTheStyleOrTheOwnColourAtTheOpacity) {
  ZGraphEditor* e = MakeEditor(ZRect(0, 0, 99, 99));
  ZGraphRecordingDrawer d(&bitmap, e);
  const ZColor style = d.GetStdColor(1);
  // The alphas expected below hold for an opaque style colour, since an own colour's alpha is
  // scaled by the style's.
  ASSERT_EQ(style.alpha, 255);
  const struct {
    ZColor own;
    float opacity;
    ZColor out;
  } cases[] = {
      {ZColor(255, 255, 255, 0), 1.0f, style},
      {ZColor(255, 255, 255, 0), 0.5f, ZColor(style.red, style.green, style.blue, 127)},
      {ZColor(255, 255, 255, 0), 0.0f, ZColor(style.red, style.green, style.blue, 1)},
      {ZColor(255, 0, 0, 128), 1.0f, ZColor(255, 0, 0, 128)},
      {ZColor(255, 0, 0, 128), 0.0f, ZColor(255, 0, 0, 1)},
      {ZColor(10, 20, 30, 200), 0.5f, ZColor(10, 20, 30, 100)},
  };
  // An own colour with alpha 0 counts as not set, so the first three rows use the style colour.
  // 255 × 0.5 = 127.5 is truncated to 127, and at opacity 0 the alpha stops at 1.
  for (const auto& c : cases) {
    ZGraphItem item;
    item.ownColor = c.own;
    item.opacity = c.opacity;
    EXPECT_EQ(item.GetColor(d).GetValue(), c.out.GetValue()) << c.opacity;
  }
  ZGraphItem plain;
  EXPECT_EQ(plain.flags, 0x73);
  EXPECT_EQ(plain.colorIndex, 1);
  EXPECT_EQ(plain.GetGraph(), nullptr);
}

TEST_F(ZGraphItemColours, ARangedItemMapsItsVisibleRangeOntoThePlotEdges) {
  ZGraphEditor* e = MakeEditor(ZRect(0, 0, 400, 300), 0);
  ASSERT_EQ(e->PlotRect, ZRect(0, 0, 400, 300));
  ZRangedGraphItem item;
  e->AddGraph(item);
  // The range ends map to the edge pixels, so 0..1 spans a distance of 400 and column 100 is 0.25.
  // Y runs upwards: row 75 of 300 is 1 - 75 / 300 = 0.75.
  EXPECT_DOUBLE_EQ(item.ToPixelX(0), 0);
  EXPECT_DOUBLE_EQ(item.ToPixelX(1), 400);
  EXPECT_DOUBLE_EQ(item.ToPixelY(0), 300);
  EXPECT_DOUBLE_EQ(item.ToPixelY(1), 0);
  EXPECT_DOUBLE_EQ(item.FromPixelX(100), 0.25);
  EXPECT_DOUBLE_EQ(item.FromPixelY(75), 0.75);

  // New ranges and zoom windows reach the mapping only with RefreshLayout, which updates the
  // item's transform. The window starting at 0.25 with length 0.5 shows 25..75 of 0..100.
  item.SetRanges(0, 100, -1, 1);
  e->SetZoomWindows(0.25, 0.5, 0.0, 1.0);
  e->RefreshLayout();
  EXPECT_DOUBLE_EQ(item.ToPixelX(25), 0);
  EXPECT_DOUBLE_EQ(item.ToPixelX(75), 400);
  EXPECT_EQ(item.limits.x1, 100);
  item.SetFlag(ZGraphItem::kFollowZoomX, false);
  e->RefreshLayout();
  // Without the follow flag X ignores the zoom and spans 0..100 again. Y shows its full -1..1, so
  // 0 lies at half height, row 150.
  EXPECT_DOUBLE_EQ(item.ToPixelX(0), 0);
  EXPECT_DOUBLE_EQ(item.ToPixelX(100), 400);
  EXPECT_DOUBLE_EQ(item.ToPixelY(0), 150);
}

} // namespace
