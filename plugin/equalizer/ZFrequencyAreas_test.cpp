/*
 * Checks the storing and the painting of frequency areas. The store tests build XML nodes by hand,
 * load them into a list, and compare both the loaded fields and what a save writes back. The paint
 * tests share AreasRig, which adds areas in code, paints through an equaliser view and hands back
 * a drawer whose recorded calls are picked out by kind, such as "rect" for fills and "outline" for
 * borders. The last test joins both halves by loading an area from XML and then painting it.
 */
#include "plugin/equalizer/ZFrequencyAreas.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/testing/ZEqualizerGraphTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void Set(ZXMLNode& node, const char* key, const char* text) {
  node.SetAttribute(ZHashedString(key), ZVariant::FromString(ZString(text)));
}

TEST(ZFrequencyAreas, DisplaySettings) {
  ZFrequencyAreas fresh;
  ZXMLNode node("Areas");
  fresh.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  EXPECT_EQ(node.GetAttributeCount(), 1);  // only "MaximizeRows", whose stored default is false
  EXPECT_TRUE(node.HasAttribute(ZHashedString("MaximizeRows")));
  // A fresh object has MaximizeRows on, but an element without that attribute loads as false.
  // After that load the settings equal their stored defaults, so the next save writes no
  // attributes.
  ZXMLNode empty("Areas");
  fresh.Store(ZXMLStoreContext{0, &empty});
  EXPECT_FALSE(fresh.MaximizeRows);
  EXPECT_EQ(fresh.RowHeight, 20);
  EXPECT_EQ(fresh.Alpha, 0.5);
  ZXMLNode again("Areas");
  fresh.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &again});
  EXPECT_EQ(again.GetAttributeCount(), 0);
}

TEST(ZFrequencyAreas, ItemsLoadWithTheirDefaultsAndSaveOncePerArea) {
  ZXMLNode node("Areas");
  ZXMLNode* bare = node.GetOrAddSubItem(ZString("Item"));
  (void)bare;
  ZXMLNode* full = ZXMLNode::NewPooled(ZString("Item"));
  node.AppendChild(full);
  // 5 lies above the top of the range, log10 20000, so the load limits Lower to 4.301029995663981.
  Set(*full->GetOrAddSubItem(ZString("Min")), "value", "5");
  // The text is read as red, green, blue, alpha, while GetValue has alpha in the top byte:
  // 00FF0080 becomes 0x8000FF00. The six digits of the third item leave alpha at FF.
  Set(*full, "Color", "00FF0080");
  Set(*full, "Enabled", "0");
  Set(*full, "Name", "Vocals");
  Set(*full, "Row", "2");
  ZXMLNode* third = ZXMLNode::NewPooled(ZString("Item"));
  node.AppendChild(third);
  Set(*third, "Color", "00FF00");
  ZFrequencyAreas areas;
  areas.Store(ZXMLStoreContext{0, &node});
  ASSERT_EQ(areas.Count(), 3);
  // 2.6434526764861874 is log10 440, which both ends take when Min and Max are missing.
  EXPECT_EQ(areas[0].Lower.Get(), 2.6434526764861874);
  EXPECT_EQ(areas[0].Upper.Get(), 2.6434526764861874);
  EXPECT_TRUE(areas[0].Enabled);
  EXPECT_EQ(areas[0].Color.GetValue(), 0xFF000000u);  // no colour: opaque black
  EXPECT_EQ(Utf8Of(areas[0].Name), "Undefined");
  EXPECT_EQ(areas[1].Lower.Get(), 4.301029995663981);
  EXPECT_EQ(areas[1].Color.GetValue(), 0x8000FF00u);
  EXPECT_FALSE(areas[1].Enabled);
  EXPECT_EQ(Utf8Of(areas[1].Name), "Vocals");
  EXPECT_EQ(areas[1].Row, 2);
  EXPECT_EQ(areas[1].Height, 1);
  EXPECT_EQ(areas[2].Color.GetValue(), 0xFF00FF00u);

  // Saved twice into the same element: one "Item" per area (stored files stay stable).
  areas.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  areas.Store(ZXMLStoreContext{ZXMLStoreContext::kSave, &node});
  int32_t items = 0;
  for (ZXMLNode* c = node.GetFirstChild(); c; c = c->GetNext()) items += c->GetName() == ZString("Item");
  EXPECT_EQ(items, 3);
  ZFrequencyAreas back;
  back.Store(ZXMLStoreContext{0, &node});
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[1].Lower.Get(), 4.301029995663981);
  EXPECT_EQ(Utf8Of(back[1].Color.ToString()), "00FF0080");
  EXPECT_FALSE(back[1].Enabled);
  // A load without items empties the list.
  ZXMLNode none("Areas");
  back.Store(ZXMLStoreContext{0, &none});
  EXPECT_EQ(back.Count(), 0);
}

} // namespace

// ---- Painting --------------------------------------------------------------------------

namespace {

// A 400 x 200 plot (rows 0 .. 200) without axes; areas between log10 frequencies.
struct AreasRig {
  AreasRig() {
    view.Add(areas);
    view.Layout(ZRect(0, 0, 400, 200));
    // One pixel more than the plot each way, so columns up to 400 and rows up to 200 lie inside
    // the bitmap.
    bitmap.SetSize(401, 201);
  }
  ZFrequencyArea& Add(double lower, double upper, int32_t row, int32_t height) {
    ZFrequencyArea& a = areas.Append();
    a.Lower.Set(lower);
    a.Upper.Set(upper);
    a.Row = row;
    a.Height = height;
    return a;
  }
  // Each call replaces the drawer, so the result holds just this paint's calls, and a reference
  // from an earlier call is no longer valid.
  ZEqualizerTestDrawer& Paint() {
    drawer = std::make_unique<ZEqualizerTestDrawer>(bitmap);
    view.Paint(*drawer);
    return *drawer;
  }
  // Members are destroyed in reverse order, so the drawer goes before the bitmap it was made on,
  // and the view before the areas added to it.
  ZFrequencyAreas areas;
  ZEqualizerTestView view;
  ZBitmap bitmap;
  std::unique_ptr<ZEqualizerTestDrawer> drawer;
};

TEST(ZFrequencyAreasPaint, MaximizedRowsShareThePlotHeight) {
  AreasRig rig;
  rig.areas.MaximizeRows = true;
  rig.Add(2.0, 3.0, 0, 1);
  // Row 1 stays empty but still counts: the used span is 0 to 4.
  rig.Add(3.0, 4.0, 2, 2);
  auto fills = rig.Paint().Of("rect");
  ASSERT_EQ(fills.size(), 2u);
  // Row step (B - T) / 4 = 50: the first area is the bottom quarter, the second the
  // upper half.
  EXPECT_EQ(fills[0].b, 150);
  EXPECT_EQ(fills[0].d, 200);
  EXPECT_EQ(fills[1].b, 0);
  EXPECT_EQ(fills[1].d, 100);
  // Columns from the values' positions: log10 100 .. log10 1000 of 20 Hz .. 20 kHz.
  EXPECT_EQ(fills[0].a, int32_t((2.0 - 1.3010299956639813) / 3.0 * 400.0));
  rig.areas.InvertRows = true;
  rig.Paint();
  EXPECT_EQ(rig.areas[0].DisplayRow, 3);
  EXPECT_EQ(rig.areas[1].DisplayRow, 0);
}

TEST(ZFrequencyAreasPaint, AReversedAreaSpansTheSameColumns) {
  AreasRig rig;
  rig.areas.MaximizeRows = false;
  rig.Add(2.0, 3.0, 0, 1);
  // Row 1 of height 1 covers the offsets 20 to 40, so its edges are 200 - 40 = 160 and 200 - 20 =
  // 180.
  rig.Add(3.0, 2.0, 1, 1);
  auto fills = rig.Paint().Of("rect");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].a, fills[1].a);
  EXPECT_EQ(fills[0].c, fills[1].c);
  // Unmaximized rows are the style-scaled row height (20) from the bottom.
  EXPECT_EQ(fills[1].b, 160);
  EXPECT_EQ(fills[1].d, 180);
}

TEST(ZFrequencyAreasPaint, TextColourFollowsTheFill) {
  const struct {
    double alpha;
    uint32_t outline;  // outline colour without alpha
    uint32_t outlineAlpha;
  } cases[] = {{0.5, 0xC8C8C8, (256 * 255) / 256}, {1.0, 0x000000, (256 * 255) / 256}};
  // At 0.5 the fill alpha is 127, below the limit of 128, so the outline keeps the standard
  // colour; at 1.0 it is 255 and white counts as bright, which gives black.
  for (const auto& c : cases) {
    AreasRig rig;
    rig.areas.Alpha = c.alpha;
    rig.Add(2.0, 3.0, 0, 1).Color = ZColor(255, 255, 255, 255);
    const auto outlines = rig.Paint().Of("outline");
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].colour & 0xFFFFFF, c.outline) << c.alpha;
    EXPECT_EQ(outlines[0].colour >> 24, c.outlineAlpha) << c.alpha;
    EXPECT_EQ(rig.drawer->Of("rect")[0].colour >> 24, c.alpha == 0.5 ? 127u : 255u);
  }
}

TEST(ZFrequencyAreasPaint, DisabledOrNoAreasDrawNothing) {
  AreasRig rig;
  EXPECT_TRUE(rig.Paint().calls.empty());
  // With MaximizeRows on, the paint returns because the span search finds no enabled area; with it
  // off, the drawing loop skips the area instead.
  rig.Add(2.0, 3.0, 0, 1).Enabled = false;
  EXPECT_TRUE(rig.Paint().Of("rect").empty());
  rig.areas.MaximizeRows = false;
  EXPECT_TRUE(rig.Paint().Of("rect").empty());
  // Only zero-height areas with maximized rows: no row step, nothing drawn.
  rig.areas.MaximizeRows = true;
  rig.Add(2.0, 3.0, 0, 0);
  EXPECT_TRUE(rig.Paint().Of("rect").empty());
}

// A loaded area is a list row: its name the row's content, text and id, its enabled
// switch the row's, and a row switched off through the list is no longer drawn.
TEST(ZFrequencyAreasPaint, AnAreaIsAListRowNamedAsItIs) {
  AreasRig rig;
  ZXMLNode item("Item");
  Set(item, "Name", "Low end");
  item.GetOrAddSubItem(ZString("Min"))->SetAttribute(ZHashedString("value"), ZVariant::FromString(ZString("2")));
  item.GetOrAddSubItem(ZString("Max"))->SetAttribute(ZHashedString("value"), ZVariant::FromString(ZString("3")));
  rig.areas.Append().Store(ZXMLStoreContext{0, &item});
  // A ZFrequencyArea is itself a ZListItem, so SetEnabled through this reference changes the
  // Enabled field that the paint checks.
  ZListItem& row = rig.areas[0];
  EXPECT_EQ(row.GetText(), ZString("Low end"));
  EXPECT_EQ(row.GetContent(nullptr, 0).GetText(), ZString("Low end"));
  EXPECT_TRUE(row.HasId());
  EXPECT_EQ(row.GetId(), ZString("Low end"));
  EXPECT_EQ(row.GetState(), ZListItem::kEnabled | ZListItem::kCheckable);
  ASSERT_EQ(rig.Paint().Of("rect").size(), 1u);
  row.SetEnabled(false);
  EXPECT_FALSE(rig.areas[0].Enabled);
  EXPECT_EQ(row.GetState(), ZListItem::kCheckable);
  EXPECT_TRUE(rig.Paint().Of("rect").empty());
}

} // namespace
