/*
 * Checks which values survive growing, shrinking and copying.
 */
#include "library/dsp/equalizer/ZStageGainStates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZStageGainStates, EntriesKeepTheirValuesAndNewOnesStartAtZero) {
  ZStageGainStates g;
  g.Resize(2, 2);
  g[1][1] = -4.0;
  g.Resize(3, 2);
  EXPECT_EQ(g[1][1], -4.0);
  EXPECT_EQ(g[2], (std::vector<double>{0.0, 0.0}));
  // Entry 1 still has -4 in storage after this, so the next Resize must zero it.
  g.Resize(1, 2);
  g.Resize(2, 3);  // an entry dropped and made again starts at zero
  EXPECT_EQ(g[1], (std::vector<double>{0.0, 0.0, 0.0}));
  ZStageGainStates copy;
  copy.Assign(g);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[1].size(), 3u);
}

} // namespace
