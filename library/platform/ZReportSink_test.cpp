/*
 * Checks that reports reach a recorder or, without one, standard error, and pins down the UTF-16
 * and UTF-8 conversions, malformed input included.
 */
#include "library/platform/ZReportSink.h"
#include "library/platform/ZPlatformText.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ZReportSink, RecorderReceivesReports) {
  ZReportRecorder recorder;
  ZReportSink::Send(u"SYSTEM EXCEPTION! test");
  ZReportSink::Send(u"second");
  // Asserted rather than expected, since Reports()[0] below needs an entry.
  ASSERT_EQ(recorder.Count(), 2u);
  EXPECT_EQ(recorder.Reports()[0], u"SYSTEM EXCEPTION! test");
}

TEST(ZReportSink, DefaultSinkWritesToStandardError) {
  testing::internal::CaptureStderr();
  ZReportSink::Send(u"caf\u00e9");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "caf\xc3\xa9\n");
}

// Covers results of one to four bytes. U+1F600 is two UTF-16 units but must give one four-byte
// sequence, and the lone surrogate D800 becomes U+FFFD (ef bf bd).
TEST(ZReportSink, Utf8ConversionHandlesSurrogates) {
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"A", "A"},
      {u"\u00fc", "\xc3\xbc"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {std::u16string(1, char16_t(0xD800)), "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZPlatformUtf16ToUtf8(c.in), c.out);
}

} // namespace

namespace {

// The number of replacements matters: c0 af gives two, the cut-off e2 82 only one. In e2 28 a1 the
// "(" survives between two replacements, so a bad continuation byte is not swallowed.
TEST(ZPlatformText, Utf8DecodingReplacesMalformedInput) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"abc", u"abc"},
      {"\xc3\xbc", u"\u00fc"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xf0\x9f\x8e\xb5", u"\U0001F3B5"},
      {"\xff", u"\ufffd"},
      {"\xc0\xaf", u"\ufffd\ufffd"},      // overlong lead byte
      {"\xe0\x80\xaf", u"\ufffd"},        // overlong three-byte form
      {"\xed\xa0\x80", u"\ufffd"},        // encoded surrogate
      {"\xe2\x82", u"\ufffd"},            // cut short
      {"\xe2\x28\xa1", u"\ufffd(\ufffd"}, // bad continuation
  };
  for (const Case& c : cases) EXPECT_EQ(ZPlatformUtf8ToUtf16(c.in), c.out) << c.in;
}

} // namespace
