#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

namespace {

TEST(ZXMLAttributeList, ClearingWithKeepHandsTheRecordsOver) {
  ZXMLNode from("From"), to("To");
  from.SetAttribute("a", ZVariant::FromString("1"));
  from.SetAttribute("b", ZVariant::FromString("2"));
  ZXMLAttribute* first = from.GetAttributes().First();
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

} // namespace
