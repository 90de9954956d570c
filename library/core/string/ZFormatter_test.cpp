/*
 * Checks formatting and its reverse, the scanner that reads arguments back out of a finished text.
 * Most formatting cases sit in one table, where each row makes a new formatter, feeds it through a
 * callback and compares the result. Separate tests cover wide and long formats, unfinished
 * placeholders, numbers beyond the slots and a message that must outlive its formatter. The
 * scanner tests depend on call order, since each getter consumes the next captured text.
 */
#include "library/core/string/ZFormatter.h"
#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

struct FormatCase {
  const char* format;
  // A callback rather than a value, because the rows pass different argument types and counts, and
  // the type picks the Arg overload.
  std::function<void(ZFormatter&)> args;
  const char* expected;
};

// Some rows pin rules that are easy to break. Width counts digits without the sign: "{0 5}" with
// -42 gives "-", three blanks and "42". A plus sign is left out for zero. When a number is
// repeated, as in "{0} {0}", only the later place is filled and the earlier one stays empty.
TEST(ZFormatter, FormatsPlaceholders) {
  const FormatCase cases[] = {
      {"{0:02}:{1:02}:{2:02}.{3}", [](ZFormatter& f) { f.Arg(5).Arg(7).Arg(9).Arg(1); }, "05:07:09.1"},
      {"{1}{0}", [](ZFormatter& f) { f.Arg("A").Arg("B"); }, "BA"},
      {"{1} of {0}", [](ZFormatter& f) { f.Arg(3).Arg(7); }, "7 of 3"},
      {"{0x;02}", [](ZFormatter& f) { f.Arg(10); }, "0A"},
      {"{0x;02}{1x;02}{2x;02}", [](ZFormatter& f) { f.Arg(255).Arg(0).Arg(16); }, "FF0010"},
      {"{0+}", [](ZFormatter& f) { f.Arg(0); }, "0"},
      {"{0+}", [](ZFormatter& f) { f.Arg(3); }, "+3"},
      {"{0+}", [](ZFormatter& f) { f.Arg(-3); }, "-3"},
      {"{0}", [](ZFormatter& f) { f.Arg(1.5); }, "1.5000"},
      {"{0.0}", [](ZFormatter& f) { f.Arg(2.5); }, "2"},
      {"{0.2}", [](ZFormatter& f) { f.Arg(1.0 / 3); }, "0.33"},
      {"{+0.2} dB", [](ZFormatter& f) { f.Arg(3.0); }, "+3.00 dB"},
      {"{+0.2} dB", [](ZFormatter& f) { f.Arg(-3.0); }, "-3.00 dB"},
      {"{0;+.02}", [](ZFormatter& f) { f.Arg(0.5); }, "+0.50"},
      {"{0+.1}%", [](ZFormatter& f) { f.Arg(0.0); }, "0.0%"},
      {"{0:04}-{1:02}-{2:02}", [](ZFormatter& f) { f.Arg(2024).Arg(5).Arg(1); }, "2024-05-01"},
      {"{0}.{1;03}", [](ZFormatter& f) { f.Arg(1).Arg(5); }, "1.005"},
      {"{0 3}", [](ZFormatter& f) { f.Arg(7); }, "  7"},
      {"{{x}}", [](ZFormatter&) {}, "{x}"},
      {"a}b", [](ZFormatter&) {}, "ab"},
      {"{0} {0}", [](ZFormatter& f) { f.Arg("X"); }, " X"},
      {"{} and {1}", [](ZFormatter& f) { f.Arg("a").Arg("b"); }, "a and b"},
      {"[{0}]", [](ZFormatter& f) { f.Arg(u'\0'); }, "[ ]"},
      {"[{0}]", [](ZFormatter& f) { f.Arg(u'z'); }, "[z]"},
      {"{0}", [](ZFormatter& f) { f.Arg(uint64_t(18446744073709551615ull)); }, "18446744073709551615"},
      {"{0+}", [](ZFormatter& f) { f.Arg(uint32_t(4)); }, "+4"},
      {"{0} {2}", [](ZFormatter& f) { f.Arg("a"); }, "a "},
      {"SYSTEM EXCEPTION! {0}", [](ZFormatter& f) { f.Arg("Load style"); }, "SYSTEM EXCEPTION! Load style"},
      {"{0 5}", [](ZFormatter& f) { f.Arg(-42); }, "-   42"},
      {"{0}", [](ZFormatter& f) { f.Arg(INT64_MIN); }, "-9223372036854775808"},
      {"{0x}", [](ZFormatter& f) { f.Arg(INT64_MIN); }, "-8000000000000000"},
      {"{0x+}", [](ZFormatter& f) { f.Arg(int64_t(255)); }, "+FF"},
      {"<{0 70}>", [](ZFormatter& f) { f.Arg(2); }, "<                                                               2>"},
  };
  for (const FormatCase& c : cases) {
    ZFormatter f = Format(c.format);
    c.args(f);
    EXPECT_EQ(f.GetResult(), c.expected) << c.format;
  }
}

TEST(ZFormatter, WideFormatText) {
  // Characters outside ASCII stand before and between the placeholders, so the slot positions must
  // count UTF-16 units. The -7 is padded to three places after its sign.
  ZFormatter f = Format(ZString(u"\u00e9{0}\u20ac{1 3}"));
  f.Arg(5).Arg(-7);
  EXPECT_EQ(f.GetResult(), ZString(u"\u00e95\u20ac-  7"));
}

TEST(ZFormatter, LongLiteralTextSurvivesTheBuffer) {
  std::string literal(700, 'a');
  literal += "{0}";
  literal += std::string(300, 'b');
  ZFormatter f = Format(ZString(literal.c_str()));
  f.Arg("X");
  const ZString& r = f.GetResult();
  // 700 units of "a", one "X" and 300 of "b" make 1001, so "X" lands at index 700 and the last "b"
  // at 1000.
  EXPECT_EQ(r.Length(), 1001);
  EXPECT_EQ(r.At(700), u'X');
  EXPECT_EQ(r.At(1000), u'b');
}

TEST(ZFormatter, FormatEndingInsidePlaceholderThrows) {
  // The formats break off after the brace, after the number and within the options; each must
  // throw while the formatter is being made, before any argument is given.
  for (const char* format : {"abc {0.", "{0", "{", "x {0:0"}) {
    try {
      Format(format);
      ADD_FAILURE() << format;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), "Formatting string ends in an argument specification.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(ZFormatter, NumbersOutsideTheSlotsAreIgnored) {
  // 99 lies above the 32 slots and -5 below them, so both placeholders vanish from the text while
  // the bars around them stay.
  ZFormatter f = Format("<{99}|{-5}|{0}>");
  // Only the first argument, 0, has a placeholder. The other 39 must be swallowed without changing
  // the text, also those past the last slot.
  for (int i = 0; i < 40; ++i) f.Arg(i); // more arguments than slots
  EXPECT_EQ(f.GetResult(), "<||0>");
}

TEST(ZFormatter, ExceptionKeepsMessageAfterFormatterIsGone) {
  // Declared outside the block, so that the message is read after the formatter has been
  // destroyed.
  ZException e("");
  {
    ZFormatter f = Format("Error reading from file \"{0}\", error \"{1}\".");
    f.Arg("a.txt").Arg("denied");
    e = ZException("ctx", f, ZException::kInvalidData);
  }
  EXPECT_EQ(e.GetMessage(), "Error reading from file \"a.txt\", error \"denied\".");
  EXPECT_EQ(e.GetContext(), "ctx");
  EXPECT_EQ(e.GetCode(), 256);
}

TEST(ZFormatScanner, ReadsArgumentsBack) {
  ZFormatScanner a("{0} : {1}", "12 : 34");
  int32_t x = -1, y = -1, z = -1;
  a.GetInt32(x);
  a.GetInt32(y);
  a.GetInt32(z);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(z, -1) << "a third getter leaves its output unchanged";

  ZFormatScanner b("1 : {0}", "1 : 2.5");
  double d = 0;
  b.GetDouble(d);
  EXPECT_DOUBLE_EQ(d, 2.5);

  // "X3" does not start with a hexadecimal digit, so the getter writes 0 over the 99. A captured
  // text without a number still changes the output.
  ZFormatScanner c("{0x}", "X3");
  int64_t h = 99;
  c.GetInt64(h);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(c.GetCaptured(0), "X3");

  ZFormatScanner hex("{0x;02}{1x;02}", "ff1A");
  int64_t r = 0, g = 0;
  hex.GetInt64(r);
  hex.GetInt64(g);
  EXPECT_EQ(r, 0xff1a) << "no stop character: the capture runs to white space";
  EXPECT_EQ(g, 0);

  // "x" is captured for the second placeholder but holds no digits, so m goes from 5 to 0.
  ZFormatScanner neg("{0}/{1}", "-7/x");
  int16_t n = 0, m = 5;
  neg.GetInt16(n);
  neg.GetInt16(m);
  EXPECT_EQ(n, -7);
  EXPECT_EQ(m, 0);
}

TEST(ZFormatScanner, MismatchEndsQuietly) {
  // The text has no "-", so the scan stops after the first placeholder. The second getter then
  // finds nothing to read and b keeps its 42.
  ZFormatScanner s("{0}-{1}", "5+6");
  EXPECT_EQ(s.GetPlaceholderCount(), 1);
  int8_t a = 0, b = 42;
  s.GetInt8(a);
  s.GetInt8(b);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 42);
}

TEST(ZFormatScanner, WhiteSpaceAndEscapes) {
  // Two blanks in the format match a run of two tabs and a blank, and the doubled braces match
  // single ones.
  ZFormatScanner s("a  {0} {{x}}", "a\t\t 17 {x}");
  int32_t v = 0;
  s.GetInt32(v);
  EXPECT_EQ(v, 17);
  EXPECT_THROW(ZFormatScanner("{0.", "1"), ZException);
}

} // namespace
