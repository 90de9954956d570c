// The pass-filter frequency marker's mappings between log10 Hz and its 0 .. 1 axis.
#include "plugin/equalizer/ZFrequencyMarker.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/string/testing/ZStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Values outside the three decades, here 1.0 (10 Hz) and 6.0 (1 MHz), land on the ends of the
// axis, and NaN lands on 0.
TEST(ZFrequencyMarker, MapsThreeDecadesOntoTheAxis) {
  ZFrequencyMarker m;
  const struct {
    double value, position;
  } positions[] = {{1.3010299956639813, 0.0}, {4.301029995663981, 1.0}, {3.0, 0.5663233347786729},
                   {1.0, 0.0}, {6.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const auto& c : positions) EXPECT_NEAR(m.PositionOf(c.value), c.position, 1e-15) << c.value;
  const struct {
    double position, value;
  } values[] = {{0.0, 1.3010299956639813}, {1.2, 4.301029995663981}, {-1.0, 1.3010299956639813},
                {0.5663233347786729, 3.0}};
  for (const auto& c : values) EXPECT_NEAR(m.ValueAt(c.position), c.value, 1e-15) << c.position;
  // Compares with the shared formatter's own output for 1000 Hz, so a change in its text format
  // does not break this test.
  EXPECT_EQ(Utf8Of(m.ValueText(3.0)), Utf8Of(FormatFrequency(1000.0)));
}

} // namespace
