/*
 * Pins the exact text made from integers and doubles and the values read back from text, using
 * tables of input and expected result. Separate tests cover the limits of padding and radix,
 * results too long for inline storage, and the smaller string types. One test switches the process
 * to a decimal-comma locale for its scope and repeats conversions both ways, to show that they
 * ignore it.
 */
#include "library/core/string/ZString.h"
#include "library/core/string/ZShortString.h"
#include "library/core/string/ZTinyString.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/platform/testing/ZTestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(ZStringNumbers, FromInt64) {
  struct Case {
    int64_t value;
    int radix;
    int minDigits;
    char16_t fill;
    const char* expected;
  } cases[] = {
      {0, 10, 0, u' ', "0"},
      {-42, 16, 0, u' ', "-2A"},
      {7, 10, 2, u'0', "07"},
      {-5, 10, 3, u'0', "-005"},
      {-5, 10, 3, u' ', "-  5"},
      {123456789, 10, 0, u' ', "123456789"},
      {255, 16, 4, u'0', "00FF"},
      {5, 2, 0, u' ', "101"},
      {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
      {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    ZString s;
    s.FromInt64(c.value, c.radix, c.minDigits, c.fill);
    EXPECT_EQ(s, c.expected) << c.value;
  }
}

TEST(ZStringNumbers, FromInt64BeyondLimitsStaysInBounds) {
  ZString s;
  // The magnitude 2^63 is a 1 and 63 zeros in binary, so it already has 64 digits. The requested
  // 120 is cut to 64, which leaves no room for fill, and the sign makes 65.
  s.FromInt64(INT64_MIN, 2, 120, u'0');
  EXPECT_EQ(s.Length(), 65); // sign and 64 digits
  EXPECT_EQ(s.At(0), u'-');
  EXPECT_EQ(s.At(1), u'1');
  s.FromInt64(1, 10, 200, u'0');
  EXPECT_EQ(s.Length(), 64);
  s.FromInt64(10, 99, 0, u' '); // an invalid radix counts as decimal
  EXPECT_EQ(s, "10");
}

TEST(ZStringNumbers, FromDouble) {
  // With 0 decimals or fewer, ties go to the even integer: 2.5 gives 2 and 3.5 gives 4. -7.25 is
  // exact in binary, so one decimal is a tie as well and gives "-7.2".
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-2.5, 0, "-2"},
      {1e12, 0, "-2147483648"},
      {-1e-9, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {1.0, 12, "1"},
      {0.1, 12, "0.1"},
      {1e12, 12, "1e+12"},
      {3.14159, 3, "3.142"},
      {-7.25, 1, "-7.2"},
      {1234.5, 9, "1234.500000000"},
      {2.5, -3, "2"},
  };
  for (const Case& c : cases) {
    ZString s;
    s.FromDouble(c.value, c.decimals);
    EXPECT_EQ(s, c.expected) << c.value << " with " << c.decimals;
  }
}

TEST(ZStringNumbers, FromDoubleLongResultGoesToHeap) {
  ZString s;
  // 1e300 has 301 digits before the point; the point and 9 decimals bring it to 311.
  s.FromDouble(1e300, 9);
  EXPECT_EQ(s.GetKind(), ZString::kHeap);
  EXPECT_EQ(s.Length(), 311);
}

TEST(ZStringNumbers, ToDouble) {
  struct Case {
    ZString text;
    double expected;
  } cases[] = {
      {ZString("  -3.5e2xyz"), -350.0},
      {ZString(u"  -3.5e2xyz"), -350.0},
      {ZString("abc"), 0.0},
      {ZString("2,5"), 2.5},
      {ZString(u"2,5"), 2.5},
      {ZString("0,5"), 0.5},
      {ZString("1,234.5"), 1.234},
      {ZString(""), 0.0},
      {ZString(u"4\u00e9"), 4.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.text.ToDouble(), c.expected) << Utf8Of(c.text);
}

// Switches LC_NUMERIC to a decimal-comma locale for one scope: an installed one, else one
// compiled with localedef into a temporary folder. Active() is false when neither works.
class DecimalCommaLocale {
public:
  DecimalCommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    saved_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name)) {
        active_ = true;
        return;
      }
    }
    std::string command = "localedef -i de_DE -f UTF-8 '" + folder_.Path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef can report failure after mere warnings, so a non-zero status counts only if the
    // LC_NUMERIC file is not there either.
    if (std::system(command.c_str()) != 0 && !std::ifstream(folder_.Path() + "/de_DE.UTF-8/LC_NUMERIC")) return;
    // Has to be set before the next setlocale, which looks for the compiled locale in this folder.
    setenv("LOCPATH", folder_.Path().c_str(), 1);
    active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  }
  // Switches the locale back while folder_ still exists, since members are destroyed after this
  // body.
  ~DecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    unsetenv("LOCPATH");
  }
  bool Active() const { return active_; }

private:
  ZTempFolder folder_;
  std::string saved_;
  bool active_ = false;
};

TEST(ZStringNumbers, LocaleDoesNotChangeNumbers) {
  DecimalCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no decimal-comma locale available";
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
  // Without this probe the test could pass under a locale that still uses a point, and so prove
  // nothing.
  ASSERT_STREQ(probe, "1,5") << "the locale really uses a decimal comma";
  ZString s;
  s.FromDouble(1.5, 2);
  EXPECT_EQ(s, "1.50");
  s.FromDouble(0.25, 12);
  EXPECT_EQ(s, "0.25");
  EXPECT_DOUBLE_EQ(ZString("2.25").ToDouble(), 2.25);
  EXPECT_DOUBLE_EQ(ZString(u"2.25").ToDouble(), 2.25);
  EXPECT_DOUBLE_EQ(ZString("2,25").ToDouble(), 2.25);
}

TEST(ZStringNumbers, ShortAndTinyUseTheirInlineLimits) {
  ZTinyString tiny;
  // Three digits still fit inline in a ZTinyString; the fourth moves the text to the heap.
  tiny.FromInt64(123);
  EXPECT_EQ(tiny.GetKind(), ZTinyString::kInline);
  tiny.FromInt64(1234);
  EXPECT_EQ(tiny.GetKind(), ZTinyString::kHeap);
  ZShortString shortText;
  shortText.FromDouble(0.5, 12);
  EXPECT_EQ(shortText, "0.5");
  EXPECT_DOUBLE_EQ(shortText.ToDouble(), 0.5);
}

} // namespace
