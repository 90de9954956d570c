#include "library/io/ui/ZContentRef.h"

#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/variant/ZVariant.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ZContentRef, ReferencesShareOneContent) {
  ZContentRef a;
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(Utf8Of(a.GetText()), "");
  a.FromText("Pad", ZContentRef::kSingleLine);
  ZContentRef b(a);
  ZContentRef c;
  c = b;
  EXPECT_EQ(a.GetReferenceCount(), 3);

  b.FromText("Lead", 0);  // b moves to a new content; a and c keep theirs
  EXPECT_EQ(Utf8Of(a.GetText()), "Pad");
  EXPECT_EQ(Utf8Of(b.GetText()), "Lead");
  EXPECT_EQ(a.GetReferenceCount(), 2);
  EXPECT_EQ(b.GetReferenceCount(), 1);

  ZContentRef d(std::move(c));
  EXPECT_TRUE(c.IsNull());
  EXPECT_EQ(d.GetReferenceCount(), 2);
  const ZContentRef& self = d;
  d = self;
  EXPECT_EQ(d.GetReferenceCount(), 2);
  d.Release();
  EXPECT_EQ(a.GetReferenceCount(), 1);
  EXPECT_EQ(a.GetTextFlags(), ZContentRef::kSingleLine);
}

TEST(ZContentRef, FromVariantTakesTheTextForm) {
  ZVariant v;
  v.SetDouble(2.5);
  ZContentRef r;
  r.FromVariant(v, 24);
  EXPECT_EQ(Utf8Of(r.GetText()), "2.5");
  EXPECT_EQ(r.GetTextFlags(), 24);
}

} // namespace
