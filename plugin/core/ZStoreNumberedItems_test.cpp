/*
 * Runs the numbered store in both directions on a small item type whose callbacks record what
 * reached them. Saving must skip unused items and drop the option bit; loading must reset the
 * items without an element and pass the parent's flags on.
 */
#include "plugin/core/ZStoreNumberedItems.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item {
  int32_t value = 0;
  bool inUse = true;
  bool reset = false;
  // Stays 0xff unless the store callback runs for this item.
  uint8_t flagsSeen = 0xff;
};

void StoreItems(const ZXMLStoreContext& context, std::vector<Item>& items) {
  // The store takes an array of pointers; these stay valid because the vector of items is not
  // resized during the call.
  std::vector<Item*> pointers;
  for (Item& item : items) pointers.push_back(&item);
  StoreNumberedItems(
      context, pointers.data(), int32_t(pointers.size()), "LFO",
      [](Item& item, const ZXMLStoreContext& c) {
        item.flagsSeen = c.flags;
        c.Store("Value", item.value, 0);
      },
      [](Item& item) { return item.inUse; }, [](Item& item) { item.reset = true; item.value = -1; });
}

std::vector<std::string> ChildNames(const ZXMLNode& node) {
  std::vector<std::string> names;
  for (const ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) names.push_back(Utf8Of(child->GetName()));
  return names;
}

TEST(ZStoreNumberedItems, SavingWritesTheItemsInUseUnderTheirIndex) {
  std::vector<Item> items(3);
  items[0].value = 5;
  items[1].inUse = false;
  items[2].value = 7;
  ZXMLNode node(ZString("LFOs"));
  StoreItems(ZXMLStoreContext{ZXMLStoreContext::kSave | ZXMLStoreContext::kOption, &node}, items);
  // The unused item leaves a gap: the third keeps index 2, so a load finds it in the same place.
  EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"LFO0", "LFO2"}));
  EXPECT_EQ(items[0].flagsSeen, ZXMLStoreContext::kSave) << "the option bit stays behind";
}

TEST(ZStoreNumberedItems, LoadingResetsTheItemsTheTreeLacks) {
  ZXMLNode node(ZString("LFOs"));
  ZVariant v;
  v.SetInt32(9);
  // Lower case on purpose: the store looks for "LFO2" and must still find this element.
  node.GetOrAddSubItem(ZString("lfo2"))->SetAttribute("Value", v);
  std::vector<Item> items(3);
  // Without the save bit the context loads.
  StoreItems(ZXMLStoreContext{ZXMLStoreContext::kOption, &node}, items);
  EXPECT_TRUE(items[0].reset);
  EXPECT_TRUE(items[1].reset);
  EXPECT_FALSE(items[2].reset);
  EXPECT_EQ(items[2].value, 9);
  EXPECT_EQ(items[2].flagsSeen, ZXMLStoreContext::kOption);
}

} // namespace
