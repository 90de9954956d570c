/*
 * Checks the limit's range and defaults, its conversions with and without a link, and text reads
 * that run against link changes on another thread. Expected texts come from the same formatter or
 * linked value that the limit should use, so the tests check which one is chosen and not how it
 * words a number.
 */
#include "plugin/multiband/ZParameterCrossoverLimit.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/core/sync/ZScopedLock.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZVolumeValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

TEST(ZParameterCrossoverLimit, NewLimitIs440HzInThreeDecades) {
  ZParameterCrossoverLimit limit;
  EXPECT_EQ(limit.Value().Get(), std::log10(440.0));
  EXPECT_EQ(limit.Value().GetDefault(), limit.Value().Get());
  EXPECT_EQ(limit.Value().GetMin(), std::log10(20.0));
  EXPECT_EQ(limit.Value().GetMax(), std::log10(20000.0));
  // The range is log10(20000 / 20) = log10(1000) = 3, the divisor for positions in the tests
  // below.
  EXPECT_DOUBLE_EQ(limit.Value().GetMax() - limit.Value().GetMin(), 3.0);
  EXPECT_EQ(limit.Value().GetStep(), 0.00075);
  EXPECT_EQ(limit.Value().GetMaxStep(), 0.0075);
  EXPECT_EQ(limit.Value().GetId(), ZString("value"));
  EXPECT_EQ(limit.GetText(), FormatFrequency(440.0));
  EXPECT_EQ(limit.GetLink(), nullptr);
}

TEST(ZParameterCrossoverLimit, TextsOfPositions) {
  ZParameterCrossoverLimit limit;
  EXPECT_EQ(limit.NormalizedToText(1.0), FormatFrequency(20000.0));
  EXPECT_EQ(limit.NormalizedToText(0.0), FormatFrequency(20.0));
  EXPECT_EQ(limit.Value().NormalizedToText(0.0), FormatFrequency(20.0));
}

TEST(ZParameterCrossoverLimit, TypedTexts) {
  // 1000 Hz lies at (3 - 1.30103) / 3, about 0.566 of the range.
  const double bottom = std::log10(20.0);
  struct Case {
    const char* text;
    double position;
  } cases[] = {
      {"1000", (3.0 - bottom) / 3.0},
      {"1 kHz", (3.0 - bottom) / 3.0},
      {"20000", 1.0},
      {"0", 0.0},
      {"-5", 0.0},
      {"none", 0.0},
      {"", 0.0},
      {"90000", 1.0},  // above the range: the top
  };
  ZParameterCrossoverLimit limit;
  for (const Case& c : cases) EXPECT_NEAR(limit.TextToNormalized(ZStringOfUtf8(c.text)), c.position, 1e-12) << c.text;
}

TEST(ZParameterCrossoverLimit, LinkTakesOverTheTexts) {
  ZParameterCrossoverLimit limit;
  // Three quarters of the range, 20 x 10^2.25 or about 3557 Hz, so the linked value is asked for
  // position 0.75.
  limit.Value().Set(limit.Value().GetMin() + 0.75 * 3.0);
  ZPercentValue share(ZValueStorage(0.0, true), 0.0, 1.0);
  {
    ZScopedLock hold(limit.Lock());
    limit.SetLink(&share);
  }
  EXPECT_EQ(limit.GetText(), share.NormalizedToText(0.75));
  EXPECT_EQ(limit.NormalizedToText(0.2), share.NormalizedToText(0.2));
  EXPECT_EQ(limit.Value().NormalizedToText(0.2), share.NormalizedToText(0.2));
  EXPECT_DOUBLE_EQ(limit.TextToNormalized(ZString("40%")), share.TextToNormalized(ZString("40%")));
  EXPECT_DOUBLE_EQ(limit.Value().TextToNormalized(ZString("40%")), share.TextToNormalized(ZString("40%")));
  {
    ZScopedLock hold(limit.Lock());
    limit.SetLink(nullptr);
  }
  EXPECT_EQ(limit.GetText(), FormatFrequency(std::pow(10.0, limit.Value().Get())));
}

TEST(ZParameterCrossoverLimitThreads, TextsRaceLinkChangesCleanly) {
  ZParameterCrossoverLimit limit;
  ZVolumeValue level(ZValueStorage(1.0, true), 0.0, 1.0);
  ZPercentValue share(ZValueStorage(0.0, true), 0.0, 1.0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    ZValueBase* links[3] = {&level, &share, nullptr};
    for (int i = 0; i < 3000; ++i) {
      // SetLink takes the same lock again, so this also relies on the lock being re-entrant.
      ZScopedLock hold(limit.Lock());
      limit.SetLink(links[i % 3]);
    }
    stop = true;
  });
  // The limit's number never changes in this test, so its position is fixed and these three texts
  // are the only valid results.
  const ZString texts[3] = {level.NormalizedToText(limit.Value().GetNormalized()),
                            share.NormalizedToText(limit.Value().GetNormalized()), FormatFrequency(440.0)};
  int reads = 0;
  // The minimum of 100 reads applies even when the writer finishes first.
  while (!stop || reads < 100) {
    const ZString t = limit.GetText();
    ASSERT_TRUE(t == texts[0] || t == texts[1] || t == texts[2]);
    // The result is dropped; the call is there to run the parsing path against the link changes
    // too.
    limit.TextToNormalized(ZString("1000"));
    ++reads;
  }
  writer.join();
}

} // namespace
