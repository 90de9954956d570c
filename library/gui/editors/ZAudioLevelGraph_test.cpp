/*
 * Checks the conversion with small generated buffers whose peaks can be worked out by hand. One
 * test covers block positions and scaling, the other silence, non-finite samples, tiny blocks, an
 * empty buffer and a reversed range.
 */
#include "library/gui/editors/ZAudioLevelGraph.h"

#include "library/io/audio/ZSampleBuffer.h"
#include "library/modulation/ZPointArray.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ZAudioLevelGraph, BlocksGiveTheirPeakScaledToTheLoudest) {
  ZSampleBuffer audio;
  audio.SetFormat(2, 100.0, 100, true);
  for (int32_t i = 0; i < 100; ++i) {
    audio.GetChannel(0)[i] = i < 50 ? 0.25f : 0.0f;
    audio.GetChannel(1)[i] = i >= 50 ? -0.5f : 0.0f;
  }
  ZPointArray graph;
  graph.MaxX = 10.0;
  graph.MinY = -1.0;
  const int32_t stamp = graph.ChangeStamp;
  ASSERT_TRUE(ConvertAudioLevelToGraph(audio, 0.25, 0.0, 1.0, graph, {0.0, 10.0, -1.0, 1.0}));
  // Frames 0 .. 99 (the end limited to the file) in blocks of 25.
  ASSERT_EQ(graph.Count(), 4);
  const double xs[4] = {0.0, 25.0 * 10 / 99, 50.0 * 10 / 99, 75.0 * 10 / 99};
  // The quiet half has the peak 0.25, half of the loudest 0.5, so it lands at -1 + 0.5 * 2 = 0.
  // The loud half reaches 1, although its samples are negative.
  const double ys[4] = {0.0, 0.0, 1.0, 1.0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(graph[i].X, xs[i], 1e-12) << i;
    EXPECT_NEAR(graph[i].Y, ys[i], 1e-12) << i;
  }
  EXPECT_NE(graph.ChangeStamp, stamp);
}

TEST(ZAudioLevelGraph, SilenceStaysAtTheBottomAndBadInputIsHarmless) {
  ZSampleBuffer audio;
  audio.SetFormat(1, 1000.0, 1000, true);
  // No sample is both finite and non-zero, so each block's level stays 0.
  for (int32_t i = 0; i < 1000; ++i) audio.GetChannel(0)[i] = i % 7 ? 0.0f : std::numeric_limits<float>::quiet_NaN();
  audio.GetChannel(0)[500] = std::numeric_limits<float>::infinity();
  ZPointArray graph;
  ASSERT_TRUE(ConvertAudioLevelToGraph(audio, 0.1, 0.0, 1.0, graph, {0.0, 1.0, 0.2, 0.9}));
  ASSERT_EQ(graph.Count(), 10);
  for (int32_t i = 0; i < graph.Count(); ++i) EXPECT_DOUBLE_EQ(graph[i].Y, 0.2) << i;
  // A block length of no size still advances; far too many blocks are merged.
  ASSERT_TRUE(ConvertAudioLevelToGraph(audio, 0.0, 0.0, 1.0, graph, {}));
  // One second is limited to frame 999, and blocks of one frame from 0 up to it give 999 points.
  EXPECT_EQ(graph.Count(), 999);
  ZSampleBuffer empty;
  EXPECT_FALSE(ConvertAudioLevelToGraph(empty, 0.1, 0.0, 1.0, graph, {}));
  EXPECT_EQ(graph.Count(), 999);
  // With the end before the start no block is read, yet the call succeeds and empties the graph.
  ASSERT_TRUE(ConvertAudioLevelToGraph(audio, 0.1, 0.9, 0.2, graph, {}));
  EXPECT_EQ(graph.Count(), 0);
}

} // namespace
