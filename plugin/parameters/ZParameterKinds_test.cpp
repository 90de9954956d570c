// The parameter kinds: logarithmic frequency positions and the texts the kinds show and
// read at the parameter level.
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZParameterBipolar.h"
#include "plugin/parameters/ZParameterFrequency.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterGainOff.h"
#include "plugin/parameters/ZParameterLogFrequency.h"
#include "plugin/parameters/ZParameterPanorama.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterPhase.h"
#include "plugin/parameters/ZParameterRatio.h"
#include "plugin/parameters/ZParameterTime.h"
#include "plugin/parameters/ZParameterWidening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Builds parameters of many kinds and checks the mapping between position, value and text in both
// directions. Frequency positions and the words at the ends of a range are checked on named
// objects, the other kinds through tables. Each table row holds a function that makes its
// parameter, so kinds of different classes run through one loop by way of their common base and no
// state passes between rows.
ZString Text(const char* s) { return ZString(s); }

// The range 20..20000 Hz is a factor of 1000, so position n stands for 20 * 1000^n: 0.5 gives
// about 632.46 Hz. Backwards, 2000 Hz is 100 times the minimum, and log 100 / log 1000 is 2/3.
TEST(ZParameterKinds, FrequencyPositionsAreLogarithmic) {
  ZParameterFrequency f;
  EXPECT_EQ(f.Value().Get(), 20.0);  // 0 limited into the range
  EXPECT_TRUE(f.Value().GetStorage().IsChanged());
  // Limiting the start value marks the value's storage as changed but not the processing storage,
  // which has its own mark.
  EXPECT_FALSE(f.GetProcessingStorage().IsChanged());

  f.SetNormalized(0.5);
  EXPECT_NEAR(f.GetProcessing(), 632.4555320336759, 1e-9);
  EXPECT_NEAR(f.GetNormalized(), 0.5, 1e-15);
  f.SetNormalized(1.2);  // not limited
  // About 79621 Hz, well above the range's maximum, and the position still reads back as 1.2.
  EXPECT_NEAR(f.GetProcessing(), 20.0 * std::pow(1000.0, 1.2), 1e-6);
  EXPECT_NEAR(f.GetNormalized(), 1.2, 1e-12);
  f.SetNormalized(0.0);
  EXPECT_NEAR(f.GetNormalized(), 0.0, 1e-15);
  f.Value().SetDefault(2000.0);
  EXPECT_NEAR(f.GetDefaultNormalized(), 2.0 / 3.0, 1e-15);
  EXPECT_EQ(f.NormalizedToText(1.0), Text("20.0 kHz"));
  // The typed text is rounded to two decimals, which moves the position by about 1e-6; hence the
  // wider tolerance.
  EXPECT_NEAR(f.TextToNormalized(Text("632.46 Hz")), 0.5, 1e-5);
}

TEST(ZParameterKinds, WordsAtTheEnds) {
  ZParameterFrequencyLowOff low;
  ZParameterFrequencyHighOff high;
  EXPECT_EQ(low.NormalizedToText(0.0), Text("Off"));
  EXPECT_EQ(low.NormalizedToText(1.0), Text("20.0 kHz"));
  EXPECT_EQ(high.NormalizedToText(1.0), Text("Off"));
  EXPECT_EQ(high.NormalizedToText(0.0), Text("20.00 Hz"));
  high.SetNormalized(0.5);
  // The word only replaces the text at its end: the middle maps to the same frequency as in the
  // plain kind.
  EXPECT_NEAR(high.GetProcessing(), 632.4555320336759, 1e-9);

  ZParameterTimePeak peak;
  EXPECT_EQ(peak.NormalizedToText(0.0), Text("Peak"));
  EXPECT_DOUBLE_EQ(peak.Value().GetStep(), 0.00025);
  EXPECT_DOUBLE_EQ(peak.Value().GetMaxStep(), 0.0025);
  ZParameterGainOff gainOff;
  EXPECT_EQ(gainOff.NormalizedToText(1.0), Text("Off"));
  EXPECT_EQ(gainOff.Value().GetOrigin(), 0.5);
  ZParameterWidening width;
  EXPECT_EQ(width.NormalizedToText(0.0), Text("Mono"));
  // 0% lies a third of the way up, and in the typed table below 50% lies at 0.5; on a linear scale
  // both fit a range of -100% to 200%.
  EXPECT_EQ(width.NormalizedToText(1.0 / 3.0), Text("0.00%"));
}

TEST(ZParameterKinds, TextsAtPositions) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<ZValueParameter>()> make;
    double position;
    const char* text;
  };
  // The second bipolar row is 0.001 above zero on a span of 24: it rounds to 0.00 but keeps its
  // sign, while exact zero reads "0". The log frequency row is 1 + 3 * 2/3 = 3, and 10^3 is 1000
  // Hz.
  const Case cases[] = {
      {"bipolar zero", [] { return std::make_unique<ZParameterBipolar>(); }, 0.5, "0"},
      {"bipolar", [] { return std::make_unique<ZParameterBipolar>(); }, 0.5 + 0.001 / 24.0, "+0.00"},
      {"panorama", [] { return std::make_unique<ZParameterPanorama>(); }, 0.5, "center"},
      {"panorama right", [] { return std::make_unique<ZParameterPanorama>(); }, 1.0, "100% right"},
      {"phase", [] { return std::make_unique<ZParameterPhase>(0.0, 1.0); }, 0.5, "180\xB0 (50.0%)"},
      {"log frequency", [] { return std::make_unique<ZParameterLogFrequency>(1.0, 4.0); }, 2.0 / 3.0, "1000 Hz"},
      {"ratio", [] { return std::make_unique<ZParameterRatio>(0.0, 20.0); }, 1.0, "Infinity"},
      {"percent", [] { return std::make_unique<ZParameterPercent>(0.0, 2.0); }, 0.5, "100.0%"},
      {"time", [] { return std::make_unique<ZParameterTime>(0.0, 1.0); }, 0.5, "62 ms"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZValueParameter> p = c.make();
    // The phase text holds the degree sign as the single byte 0xB0, which is not valid UTF-8 by
    // itself, so the message is converted for printing.
    EXPECT_EQ(p->NormalizedToText(c.position), ZString(c.text)) << c.kind << ": " << Utf8Of(p->NormalizedToText(c.position));
  }
}

TEST(ZParameterKinds, TypedTextsToPositions) {
  struct Case {
    const char* kind;
    std::function<std::unique_ptr<ZValueParameter>()> make;
    const char* text;
    double position;
  };
  // Numbers are read in the unit shown: 90 degrees of 360 is 0.25, and panorama 50 on -100..100 is
  // 150/200 = 0.75. For the log frequency, 1 kHz has the logarithm 3, so (3 - 1) / 3 = 2/3; zero
  // and negative frequencies have no logarithm and end at the bottom.
  const Case cases[] = {
      {"panorama", [] { return std::make_unique<ZParameterPanorama>(); }, "50", 0.75},
      {"panorama left", [] { return std::make_unique<ZParameterPanorama>(); }, "-50", 0.25},
      {"phase", [] { return std::make_unique<ZParameterPhase>(0.0, 1.0); }, "90", 0.25},
      {"log frequency zero", [] { return std::make_unique<ZParameterLogFrequency>(1.0, 4.0); }, "0", 0.0},
      {"log frequency negative", [] { return std::make_unique<ZParameterLogFrequency>(1.0, 4.0); }, "-20 Hz", 0.0},
      {"log frequency", [] { return std::make_unique<ZParameterLogFrequency>(1.0, 4.0); }, "1 kHz", 2.0 / 3.0},
      {"widening", [] { return std::make_unique<ZParameterWidening>(); }, "50", 0.5},
      {"ratio", [] { return std::make_unique<ZParameterRatio>(0.0, 20.0); }, "1 : 3", 0.0},
      {"bipolar", [] { return std::make_unique<ZParameterBipolar>(); }, "+6.00", 0.75},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ZValueParameter> p = c.make();
    EXPECT_NEAR(p->TextToNormalized(Text(c.text)), c.position, 1e-12) << c.kind;
  }
}

} // namespace
