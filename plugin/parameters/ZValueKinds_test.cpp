// The value kinds: their display texts, typed texts and curves.
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZBipolarValue.h"
#include "plugin/parameters/ZDecibelWordValue.h"
#include "plugin/parameters/ZEnumValue.h"
#include "plugin/parameters/ZFrequencyValue.h"
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZPanoramaValue.h"
#include "plugin/parameters/ZPercentValue.h"
#include "plugin/parameters/ZPhaseValue.h"
#include "plugin/parameters/ZRatioValue.h"
#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZVolumeValue.h"
#include "plugin/parameters/ZWideningValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

ZString Text(const char* s) { return ZString(s); }
// The storage holds the number itself, so a case's value needs no outside variable as Bind does.
ZValueStorage Own(double x) { return ZValueStorage(x); }

struct TextCase {
  const char* kind;
  std::function<std::unique_ptr<ZValue>()> make;
  double number;
  const char* text;
};

// Numbers and texts differ in unit by kind. A ratio x below 1 reads as an expander of 2 - x, so
// 0.5 shows 1.50. Times are in seconds, phases in turns (0.25 is 90 degrees), log frequencies in
// powers of ten. A volume's square is its gain, so sqrt(0.5) shows 20 * log10(0.5) = -6.02 dB. The
// bipolar 0 has no sign, while 0.001 rounds to +0.00.
TEST(ZValueKinds, DisplayTexts) {
  const TextCase cases[] = {
      {"ratio top", [] { return std::make_unique<ZRatioValue>(Own(20.0), 0.0, 20.0); }, 20.0, "Infinity"},
      {"ratio", [] { return std::make_unique<ZRatioValue>(Own(4.0), 0.0, 20.0); }, 4.0, "4.00 : 1"},
      {"ratio expander", [] { return std::make_unique<ZRatioValue>(Own(0.5), 0.0, 20.0); }, 0.5, "1 : 1.50"},
      {"bipolar zero", [] { return std::make_unique<ZBipolarValue>(Own(0.0), -12.0, 12.0); }, 0.0, "0"},
      {"bipolar", [] { return std::make_unique<ZBipolarValue>(Own(0.0), -12.0, 12.0); }, 0.001, "+0.00"},
      {"percent", [] { return std::make_unique<ZPercentValue>(Own(0.0), 0.0, 1.0); }, 0.5, "50.0%"},
      {"time", [] { return std::make_unique<ZTimeValue>(Own(0.0), 0.0, 1.0); }, 0.25, "250 ms"},
      {"time peak", [] { return std::make_unique<ZTimePeakValue>(Own(0.0), 0.0, 1.0); }, 0.0, "Peak"},
      {"time auto", [] { return std::make_unique<ZTimeAutoValue>(Own(0.0), 0.0, 1.0); }, 0.02, "20 ms"},
      {"frequency", [] { return std::make_unique<ZFrequencyValue>(Own(20.0), 20.0, 20000.0); }, 1500.0, "1500 Hz"},
      {"frequency low off",
       [] { return std::make_unique<ZFrequencyWordValue>(Own(20.0), 20.0, 20000.0, "Off", false); }, 20.0, "Off"},
      {"frequency high off",
       [] { return std::make_unique<ZFrequencyWordValue>(Own(20.0), 20.0, 20000.0, "Off", true); }, 20000.0, "Off"},
      {"volume", [] { return std::make_unique<ZVolumeValue>(Own(0.0), 0.0, 2.0); }, std::sqrt(0.5), "-6.02 dB"},
      {"decibel off", [] { return std::make_unique<ZDecibelWordValue>(Own(0.0), 0.0, 1.0, "Off"); }, 1.0, "Off"},
      {"panorama", [] { return std::make_unique<ZPanoramaValue>(Own(0.0)); }, 0.0, "center"},
      {"panorama left", [] { return std::make_unique<ZPanoramaValue>(Own(0.0)); }, -0.25, "25% left"},
      {"phase", [] { return std::make_unique<ZPhaseValue>(Own(0.0), 0.0, 1.0); }, 0.25, "90\xB0 (25.0%)"},
      {"log frequency", [] { return std::make_unique<ZLogFrequencyValue>(Own(3.0), 1.0, 4.5); }, 3.0, "1000 Hz"},
      {"widening mono", [] { return std::make_unique<ZWideningValue>(Own(0.0)); }, -1.0, "Mono"},
      {"widening", [] { return std::make_unique<ZWideningValue>(Own(0.0)); }, 0.5, "50.0%"},
  };
  for (const TextCase& c : cases) {
    std::unique_ptr<ZValue> v = c.make();
    v->Set(c.number);
    // 8-bit expectations are Latin-1 (the degree sign).
    EXPECT_EQ(v->ToText(), ZString(c.text)) << c.kind << ": " << Utf8Of(v->ToText());
    // The round trip through the curve has to land close enough to the number to give the same
    // text, end words included.
    EXPECT_EQ(v->NormalizedToText(v->GetNormalized()), ZString(c.text)) << c.kind;
  }
}

// Typed numbers are in the displayed unit: "25" percent is 0.25, "250" ms is 0.25 s, "90" degrees
// is a quarter turn. "-6" dB is a gain of 10^-0.3, about 0.501, whose root 0.708 is the volume.
// "1,5 kHz" has a decimal comma and a unit; "OFF" and " mono " differ from the shown words in case
// and blanks.
TEST(ZValueKinds, TypedTexts) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<ZValue>()> make;
    const char* text;
    double number;
  };
  const Case cases[] = {
      {"ratio", [] { return std::make_unique<ZRatioValue>(Own(1.0), 0.0, 20.0); }, "1 : 1.5", 0.5},
      {"ratio number", [] { return std::make_unique<ZRatioValue>(Own(1.0), 0.0, 20.0); }, "4.00 : 1", 4.0},
      {"ratio infinity", [] { return std::make_unique<ZRatioValue>(Own(1.0), 0.0, 20.0); }, "Infinity", 20.0},
      {"percent", [] { return std::make_unique<ZPercentValue>(Own(0.0), 0.0, 1.0); }, "25", 0.25},
      {"time", [] { return std::make_unique<ZTimeValue>(Own(0.0), 0.0, 1.0); }, "250", 0.25},
      {"frequency", [] { return std::make_unique<ZFrequencyValue>(Own(20.0), 20.0, 20000.0); }, "1,5 kHz", 1500.0},
      {"volume", [] { return std::make_unique<ZVolumeValue>(Own(1.0), 0.0, 2.0); }, "-6", std::sqrt(std::pow(10.0, -0.3))},
      {"panorama", [] { return std::make_unique<ZPanoramaValue>(Own(0.0)); }, "-50", -0.5},
      {"panorama words", [] { return std::make_unique<ZPanoramaValue>(Own(0.0)); }, "50% left", 0.5},
      {"phase", [] { return std::make_unique<ZPhaseValue>(Own(0.0), 0.0, 1.0); }, "90", 0.25},
      {"log frequency", [] { return std::make_unique<ZLogFrequencyValue>(Own(2.0), 1.0, 4.5); }, "1 kHz", 3.0},
      // Texts of no positive frequency: see the modulator kinds' tests (position 0, value kept).
      {"widening", [] { return std::make_unique<ZWideningValue>(Own(0.0)); }, "150", 1.5},
      // A word an end shows reads back as that end (as a number it would read as 0).
      {"frequency high off",
       [] { return std::make_unique<ZFrequencyWordValue>(Own(20.0), 20.0, 20000.0, "Off", true); }, "Off", 20000.0},
      {"decibel off", [] { return std::make_unique<ZDecibelWordValue>(Own(0.0), 0.0, 1.0, "Off"); }, "OFF", 1.0},
      {"widening mono", [] { return std::make_unique<ZWideningValue>(Own(0.0)); }, " mono ", -1.0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZValue> v = c.make();
    // The text is read along both paths, as a position mapped back to a number and as a direct
    // set, and both have to agree.
    const double n = v->TextToNormalized(Text(c.text));
    EXPECT_NEAR(v->FromNormalized(n), c.number, 1e-9) << c.kind;
    v->FromText(Text(c.text));
    EXPECT_NEAR(v->Get(), c.number, 1e-9) << c.kind;
  }
}

TEST(ZValueKinds, RatioTextBelowTheRangeLandsAtTheBottom) {
  // The text's second number y stands for 2 - y, so 3 falls below the range and is limited to 0.
  // FromText still returns true for a limited number.
  ZRatioValue ratio(Own(4.0), 0.0, 20.0);
  EXPECT_EQ(ratio.TextToNormalized(Text("1 : 3")), 0.0);  // the number -1
  EXPECT_TRUE(ratio.FromText(Text("1 : 3")));
  EXPECT_EQ(ratio.Get(), 0.0);
}

// Each number is the curve at the position, scaled to the range: 0.5^4 = 0.0625 for time, 0.5^2 =
// 0.25 for peak and 20 * 0.25 = 5 for the ratio. The frequency's middle is the geometric mean,
// about 632.5 Hz, and the volume is a straight 0.25 * 2 = 0.5.
TEST(ZValueKinds, Curves) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<ZValue>()> make;
    double number, position;
  };
  const Case cases[] = {
      {"time: fourth root", [] { return std::make_unique<ZTimeValue>(Own(0.0), 0.0, 1.0); }, 0.0625, 0.5},
      {"peak: square root", [] { return std::make_unique<ZTimePeakValue>(Own(0.0), 0.0, 1.0); }, 0.25, 0.5},
      {"ratio: square root", [] { return std::make_unique<ZRatioValue>(Own(0.0), 0.0, 20.0); }, 5.0, 0.5},
      {"decibel off: fourth root", [] { return std::make_unique<ZDecibelWordValue>(Own(0.0), 0.0, 1.0, "Off"); }, 0.0625, 0.5},
      {"frequency: geometric", [] { return std::make_unique<ZFrequencyValue>(Own(20.0), 20.0, 20000.0); },
       std::sqrt(20.0 * 20000.0), 0.5},
      {"volume: linear", [] { return std::make_unique<ZVolumeValue>(Own(0.0), 0.0, 2.0); }, 0.5, 0.25},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZValue> v = c.make();
    v->Set(c.number);
    EXPECT_NEAR(v->GetNormalized(), c.position, 1e-12) << c.kind;
    EXPECT_NEAR(v->FromNormalized(c.position), c.number, 1e-9) << c.kind;
    // The block forms agree with the single mapping.
    double d = c.position;
    float f = float(c.position);
    v->FromNormalizedBlock(&d, 1);
    v->FromNormalizedBlockFloat(&f, 1);
    EXPECT_NEAR(d, c.number, 1e-9) << c.kind;
    // Float precision is relative, so the tolerance grows with numbers above 1: for 632.5 it is
    // about 0.063. Below 1 it stays at 1e-4.
    EXPECT_NEAR(f, c.number, 1e-4 * std::max(1.0, c.number)) << c.kind;
  }
}

TEST(ZValueKinds, FrequencyPositionsAreNotLimitedAbove) {
  ZFrequencyValue f(Own(20.0), 20.0, 20000.0);
  // log(200000 / 20) / log(20000 / 20) is 4/3, past the top. At the other end, 1 Hz is held at 0.
  EXPECT_NEAR(f.ValueToNormalized(200000.0), 4.0 / 3.0, 1e-12);
  EXPECT_EQ(f.ValueToNormalized(1.0), 0.0);
  f.SetRange(100.0, 1000.0);
  EXPECT_NEAR(f.FromNormalized(0.5), std::sqrt(100000.0), 1e-9);
  // Seconds are read as a period, f = 1 / t: 0 has no frequency and is refused, 0.002 gives 500
  // Hz.
  EXPECT_FALSE(f.SetFromSeconds(0.0));
  EXPECT_TRUE(f.SetFromSeconds(0.002));
  EXPECT_DOUBLE_EQ(f.Get(), 500.0);
}

TEST(ZValueKinds, NormalisedKeySteps) {
  ZTimeValue time(Own(0.0625), 0.0, 1.0);  // position 0.5
  // A step is 0.00025 of the position range, not of the number, so four go from 0.5 to 0.501.
  EXPECT_TRUE(time.IncrementSteps(4));
  EXPECT_NEAR(time.GetNormalized(), 0.501, 1e-12);
  // A time takes the seconds as they are, and 2 is limited to the top of the range, 1.
  EXPECT_TRUE(time.SetFromSeconds(2.0));
  EXPECT_EQ(time.Get(), 1.0);

  ZFrequencyValue f(Own(20.0), 20.0, 20000.0);
  f.IncrementSteps(-1);  // already at the bottom
  EXPECT_NEAR(f.Get(), 20.0, 1e-12);
  f.IncrementSteps(4000);
  EXPECT_NEAR(f.Get(), 20000.0, 1e-9);
}

TEST(ZValueKinds, WordsAtTheEndsOfNormalisedRanges) {
  ZTimePeakValue peak(Own(0.5), 0.0, 1.0);
  EXPECT_EQ(peak.NormalizedToText(0.0), Text("Peak"));
  // The 0.5 in the storage plays no part: position 0.5 goes through the square-root curve to 0.25
  // s.
  EXPECT_EQ(peak.NormalizedToText(0.5), Text("250 ms"));
  ZDecibelWordValue off(Own(0.0), 0.0, 1.0, "Off");
  // A position within rounding distance of the end still shows the word. This kind runs from 0 dB
  // at position 0 to the word at 1.
  EXPECT_EQ(off.NormalizedToText(1.0 - 1e-11), Text("Off"));
  EXPECT_EQ(off.NormalizedToText(0.0), Text("0.00 dB"));
  ZWideningValue width(Own(0.0));
  // The range is -1 to 2, so 0 lies a third of the way up, and the step is 3 * 0.00025 = 0.00075.
  EXPECT_EQ(width.NormalizedToText(1.0 / 3.0), Text("0.00%"));
  EXPECT_NEAR(width.GetOriginNormalized(), 1.0 / 3.0, 1e-15);
  EXPECT_DOUBLE_EQ(width.GetStep(), 0.00075);
}

TEST(ZValueKinds, EnumerationByTextAndPosition) {
  static const char* const kOptions[] = {"Default", "Classic", "PingPong", "Dual"};
  ZEnumValue e;
  e.SetOptions(kOptions, 4);
  EXPECT_TRUE(e.FromText(Text("pingpong")));
  EXPECT_EQ(e.Get(), 2);
  // An unknown text is refused and leaves the value alone; asked for a position, the same text
  // gives 0.
  EXPECT_FALSE(e.FromText(Text("Tape")));
  EXPECT_EQ(e.Get(), 2);
  // Four options lie at 0, 1/3, 2/3 and 1.
  EXPECT_EQ(e.GetNormalized(), 2.0 / 3.0);
  // 0.3 * 3 = 0.9 goes to the nearest index, 1; cutting off the fraction would give "Default".
  EXPECT_EQ(e.NormalizedToText(0.3), Text("Classic"));
  EXPECT_EQ(e.TextToNormalized(Text("Dual")), 1.0);
  EXPECT_EQ(e.TextToNormalized(Text("Tape")), 0.0);
  EXPECT_TRUE(e.IncrementSteps(9));  // damped: 2 steps, limited to 3
  EXPECT_EQ(e.Get(), 3);
  EXPECT_EQ(e.GetItemContent(1).GetText(), Text("Classic"));
  e.SetOptions(nullptr, 0);
  // With no options left the old index 3 has to be limited again; after Clamp it is 0, whose text
  // is empty.
  e.Clamp();
  EXPECT_EQ(e.Get(), 0);
  EXPECT_EQ(e.ToText(), Text(""));
}

} // namespace
