/*
 * Checks the delay, the ring's contents after wrapping, and the smallest lengths.
 */
#include "library/dsp/equalizer/ZDetectorDelayLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZDetectorDelayLine, LengthChangesRebuildTheRing) {
  ZDetectorDelayLine line;
  EXPECT_TRUE(line.SetLength(3));
  const float in[6] = {1, 2, 3, 4, 5, 6};
  float out[6];
  line.Process(in, out, 6);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{0, 0, 0, 1, 2, 3}));
  EXPECT_FALSE(line.SetLength(3));  // the current length keeps the contents
  // Six samples wrap a ring of three twice, so the position is back at 0 and the last three inputs
  // lie in order.
  EXPECT_EQ(line.Data(), (std::vector<float>{4, 5, 6}));
  for (int32_t n : {0, 1}) {
    ZDetectorDelayLine l;
    l.SetLength(5);
    EXPECT_TRUE(l.SetLength(n));
    EXPECT_EQ(l.Length(), 1);
    EXPECT_EQ(l.RequestedLength(), n);
  }
}

} // namespace
