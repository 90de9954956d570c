// The parameter kinds the effect modules share: logarithmic frequencies, the equaliser's
// filter frequencies with "Off", the dry/wet read-out and the transfer-curve point text.
#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "plugin/parameters/ZDryWetValue.h"
#include "plugin/parameters/ZParameterFrequencyOff.h"
#include "plugin/parameters/ZParameterLogFrequencyOff.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ZSharedModuleParameters, FrequencyPositionsAndStoredLogarithms) {
  ZParameterFrequencyLog f;
  f.SetNormalized(0.5);
  // Half way on a logarithmic scale is the geometric mean of the ends, about 632.5 Hz.
  EXPECT_NEAR(f.GetProcessing(), std::sqrt(20.0 * 20000.0), 1e-9);
  f.GetProcessingStorage().Write(10.0);
  // 10 Hz lies below the 20 Hz bottom; its position must be 0, not negative.
  EXPECT_EQ(f.GetNormalized(), 0.0);
  // log10 in the store; within 1e-4 of an end reads as exactly that end.
  EXPECT_DOUBLE_EQ(f.ToStored(1000.0), 3.0);
  EXPECT_EQ(f.FromStored(std::log10(20.00005)), 20.0);
  EXPECT_EQ(f.FromStored(std::log10(19999.99995)), 20000.0);
  // Ten to the power of -4 is far below the range and gives its bottom.
  EXPECT_EQ(f.FromStored(-4.0), 20.0);
  EXPECT_NEAR(f.FromStored(3.0), 1000.0, 1e-9);
}

TEST(ZSharedModuleParameters, FilterFrequenciesShowOffAtTheirEnds) {
  // The variable names are crossed with the types: `high` is off at the bottom of its range, `low`
  // at the top, and each starts at its off end.
  ZParameterLogFrequencyLowOff high;
  ZParameterLogFrequencyHighOff low;
  // The values hold log10 of the frequency: 1.30103 stands for 20 Hz and 4.30103 for 20 kHz.
  EXPECT_EQ(high.Value().GetDefault(), 1.3010299956639813);
  EXPECT_EQ(low.Value().GetDefault(), 4.301029995663981);
  EXPECT_EQ(Utf8Of(high.Value().ToText()), "Off");
  EXPECT_EQ(Utf8Of(low.Value().ToText()), "Off");
  EXPECT_EQ(Utf8Of(low.Value().NormalizedToText(1.0)), "Off");
  EXPECT_EQ(Utf8Of(high.Value().NormalizedToText(0.0)), "Off");
  // 5e-11 above the end is within the tolerance for "Off"; 1.31 below, about 20.4 Hz, is not.
  high.Value().Set(1.3010299956639813 + 5e-11);
  EXPECT_EQ(Utf8Of(high.Value().ToText()), "Off");
  high.Value().Set(1.31);
  EXPECT_EQ(Utf8Of(high.Value().ToText()), Utf8Of(FormatFrequency(std::pow(10.0, 1.31))));
  low.Value().Set(3.0);
  EXPECT_EQ(Utf8Of(low.Value().ToText()), Utf8Of(FormatFrequency(1000.0)));
  EXPECT_DOUBLE_EQ(low.Value().GetOriginNormalized(), 1.0);
}

TEST(ZSharedModuleParameters, DryWetAndInOutTexts) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0.5, "50% wet, 100% dry"}, {1.5, "100% wet, 50% dry"}, {0.0, "0% wet, 100% dry"},
               {2.0, "100% wet, 0% dry"}};
  // One side stays at 100% while the other moves: at 0.5 the wet share is the value itself, at 1.5
  // the dry share is 2 - 1.5.
  for (const Case& c : cases) {
    ZDryWetValue v(ZValueStorage(c.value), 0.0, 2.0);
    EXPECT_EQ(Utf8Of(v.ToText()), c.text) << c.value;
  }
  // The arguments are square roots of gains, so 0.5 is shown as the gain 0.25.
  EXPECT_EQ(Utf8Of(FormatInOutText(0.5, 1.0)),
            "In : " + Utf8Of(FormatGain(0.25)) + "\nOut : " + Utf8Of(FormatGain(1.0)));
}

} // namespace
