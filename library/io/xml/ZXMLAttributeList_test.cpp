/*
 * Exercises a node's attribute list through the node and directly: unlinking records and appending
 * them elsewhere, and looking names up after each kind of change. HasAttribute comes before
 * GetCachedAttribute, which then gives the value of the attribute just found.
 */
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZXMLAttributeList, ClearingWithKeepHandsTheRecordsOver) {
  ZXMLNode from("From"), to("To");
  from.SetAttribute("a", ZVariant::FromString("1"));
  from.SetAttribute("b", ZVariant::FromString("2"));
  ZXMLAttribute* first = from.GetAttributes().First();
  // Fetched before the clearing, which cuts the links; afterwards the second record could not be
  // reached from the first.
  ZXMLAttribute* second = first->next;

  from.ClearAttributes(true);
  EXPECT_EQ(from.GetAttributeCount(), 0);
  EXPECT_EQ(from.GetAttributes().First(), nullptr);
  EXPECT_EQ(from.GetAttributes().Last(), nullptr);
  EXPECT_FALSE(from.HasAttribute("a"));
  // The records are intact, only unlinked, for their new owner.
  EXPECT_EQ(first->value.ToString(), ZString("1"));
  EXPECT_EQ(first->next, nullptr);
  to.GetAttributes().Append(first);
  to.GetAttributes().Append(second);
  ASSERT_TRUE(to.HasAttribute("b"));
  EXPECT_EQ(to.GetCachedAttribute().ToString(), ZString("2"));

  to.ClearAttributes();
  EXPECT_EQ(to.GetAttributeCount(), 0);
}

// More names than the list's hash bits: lookups stay exact through appends, removals
// (of a name sharing a bit with others), moves to another list and clearing.
TEST(ZXMLAttributeList, LookupsStayExactThroughEveryChange) {
  constexpr int32_t kNames = 150;
  auto name = [](int32_t i) {
    ZString text("key");
    text.Append(ZString::Int(i));
    return text;
  };
  ZXMLNode from("From"), to("To");
  // Only the 75 even numbers are set, so the odd names test lookups that must miss.
  for (int32_t i = 0; i < kNames; i += 2) from.SetAttribute(ZHashedString(name(i)), ZVariant::FromString(name(i)));
  to.SetAttribute("own", ZVariant::FromString("x"));
  for (int32_t i = 0; i < kNames; ++i) EXPECT_EQ(from.HasAttribute(ZHashedString(name(i))), i % 2 == 0) << i;

  from.RemoveAttribute(ZHashedString(name(10)));
  EXPECT_FALSE(from.HasAttribute(ZHashedString(name(10))));
  for (int32_t i = 0; i < kNames; i += 2) {
    if (i == 10) continue;
    EXPECT_TRUE(from.HasAttribute(ZHashedString(name(i)))) << i;
  }

  // Moves the remaining 74 records behind "own"; the loop then expects each of them here and no
  // name left in the source.
  to.GetAttributes().TakeAll(from.GetAttributes());
  EXPECT_TRUE(to.HasAttribute("own"));
  for (int32_t i = 0; i < kNames; ++i) {
    EXPECT_EQ(to.HasAttribute(ZHashedString(name(i))), i % 2 == 0 && i != 10) << i;
    EXPECT_FALSE(from.HasAttribute(ZHashedString(name(i)))) << i;
  }
  // key1 was never set before, so finding it shows that the emptied list takes new names.
  from.SetAttribute(ZHashedString(name(1)), ZVariant::FromString("back"));
  EXPECT_TRUE(from.HasAttribute(ZHashedString(name(1))));

  to.ClearAttributes();
  for (int32_t i = 0; i < kNames; ++i) EXPECT_FALSE(to.HasAttribute(ZHashedString(name(i)))) << i;
  to.SetAttribute(ZHashedString(name(4)), ZVariant::FromString("again"));
  ASSERT_TRUE(to.HasAttribute(ZHashedString(name(4))));
  // The value "again" instead of "key4" proves that the lookup found the new record, not the
  // cleared one.
  EXPECT_EQ(to.GetCachedAttribute().ToString(), ZString("again"));
}

} // namespace
