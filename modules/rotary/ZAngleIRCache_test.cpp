#include "modules/rotary/ZAngleIRCache.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two openings of the embedded library are one library: a set is read once and shared
// while somebody holds it; another rate is another set; equal to a set read on its own.
TEST(ZAngleIRCache, OneSetPerLibraryPrefixAndRateWhileItIsHeld) {
  ZRotaryAngleLibrary first, second;
  first.Open();
  second.Open();
  const int32_t before = ZAngleIRCache::LiveCount();
  std::shared_ptr<const ZAngleIRSet> a = ZAngleIRCache::Get(first, ZString("ir"), 48000.0);
  std::shared_ptr<const ZAngleIRSet> b = ZAngleIRCache::Get(second, ZString("ir"), 48000.0);
  std::shared_ptr<const ZAngleIRSet> high = ZAngleIRCache::Get(first, ZString("ir"), 96000.0);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), high.get());
  EXPECT_EQ(a->length, 557);
  EXPECT_EQ(high->length, 1114);
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 2);

  ZAngleIRSet own;
  own.Load(first.Index(), ZString("ir"), 48000.0);
  ASSERT_EQ(own.samples.Count(), a->samples.Count());
  EXPECT_EQ(std::memcmp(own.samples.Items(), a->samples.Items(), sizeof(float) * size_t(own.samples.Count())), 0);
  ASSERT_EQ(own.gains.Count(), a->gains.Count());
  EXPECT_EQ(std::memcmp(own.gains.Items(), a->gains.Items(), sizeof(float) * size_t(own.gains.Count())), 0);

  // The last holder gone, the set goes; asked again, it is read again.
  a.reset();
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 2);
  b.reset();
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 1);
  std::shared_ptr<const ZAngleIRSet> again = ZAngleIRCache::Get(second, ZString("ir"), 48000.0);
  EXPECT_EQ(again->count, 256);
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 2);
}

// A set the library cannot give fails every time with the library's message and leaves
// nothing behind.
TEST(ZAngleIRCache, AFailedReadKeepsNothing) {
  ZRotaryAngleLibrary library;
  library.Open();
  const int32_t before = ZAngleIRCache::LiveCount();
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    try {
      ZAngleIRCache::Get(library, ZString("none"), 48000.0);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Resource \"none44100\" does not exist."));
    }
  }
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before);
}

} // namespace
