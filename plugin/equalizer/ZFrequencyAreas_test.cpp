#include "plugin/equalizer/ZFrequencyAreas.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <gtest/gtest.h>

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
  Set(*full->GetOrAddSubItem(ZString("Min")), "value", "5");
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
