#include "modules/rotary/ZAngleIRCache.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "modules/rotary/ZRotaryAngleLibrary.h"
#include "modules/rotary/ZRotaryIRData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Two openings of the embedded library are one library: a set is read once and shared
// while somebody holds it; another rate is another set; equal to a set read on its own.
TEST(ZAngleIRCache, OneSetPerLibraryPrefixAndRateWhileItIsHeld) {
  ZRotaryAngleLibrary first, second;
  first.Open();
  second.Open();
  std::shared_ptr<const ZAngleIRSet> a = ZAngleIRCache::Get(first, ZString("ir"), 48000.0);
  std::shared_ptr<const ZAngleIRSet> b = ZAngleIRCache::Get(second, ZString("ir"), 48000.0);
  std::shared_ptr<const ZAngleIRSet> high = ZAngleIRCache::Get(first, ZString("ir"), 96000.0);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), high.get());
  EXPECT_EQ(a->length, 557);
  EXPECT_EQ(high->length, 1114);

  ZAngleIRSet own;
  own.Load(first.Index(), ZString("ir"), 48000.0);
  ASSERT_EQ(own.samples.Count(), a->samples.Count());
  EXPECT_EQ(std::memcmp(own.samples.Items(), a->samples.Items(), sizeof(float) * size_t(own.samples.Count())), 0);
  ASSERT_EQ(own.gains.Count(), a->gains.Count());
  EXPECT_EQ(std::memcmp(own.gains.Items(), a->gains.Items(), sizeof(float) * size_t(own.gains.Count())), 0);

  // The embedded library's sets stay for the process: the same set again, unread.
  const ZAngleIRSet* kept = a.get();
  a.reset();
  b.reset();
  EXPECT_EQ(ZAngleIRCache::Get(second, ZString("ir"), 48000.0).get(), kept);
}

// A library in a block of its own (here a copy of the embedded one) is another library;
// its set goes with its last holder, and is read again when asked for once more.
TEST(ZAngleIRCache, AnotherBlocksSetGoesWithItsLastHolder) {
  const std::vector<uint8_t> copy(ZRotaryIRData::kAngleLibrary,
                                  ZRotaryIRData::kAngleLibrary + ZRotaryIRData::kAngleLibrarySize);
  ZRotaryAngleLibrary embedded, own;
  embedded.Open();
  own.Open(copy.data(), int32_t(copy.size()));
  std::shared_ptr<const ZAngleIRSet> shared = ZAngleIRCache::Get(embedded, ZString("ir"), 44100.0);
  const int32_t before = ZAngleIRCache::LiveCount();
  std::shared_ptr<const ZAngleIRSet> a = ZAngleIRCache::Get(own, ZString("ir"), 44100.0);
  EXPECT_NE(a.get(), shared.get());
  EXPECT_EQ(a->length, shared->length);
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 1);
  std::shared_ptr<const ZAngleIRSet> b = ZAngleIRCache::Get(own, ZString("ir"), 44100.0);
  EXPECT_EQ(a.get(), b.get());
  a.reset();
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 1);
  b.reset();
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before);
  std::shared_ptr<const ZAngleIRSet> again = ZAngleIRCache::Get(own, ZString("ir"), 44100.0);
  EXPECT_EQ(again->count, 256);
  EXPECT_EQ(ZAngleIRCache::LiveCount(), before + 1);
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
