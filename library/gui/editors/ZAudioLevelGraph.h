// ZAudioLevelGraph.h
//
// "Convert audio level into graph": the peak level of an audio file, block by block,
// as the points of a graph between x0 and x1, scaled so that the loudest block reaches y1
// (silence stays at y0).
//
//   ConvertAudioLevelToGraph(samples, 0.05, 0.0, duration, envelope, {0, 1, 0, 1});
//
// GUI thread; takes the graph's lock while it replaces the points.
#pragma once

#include <cstdint>

class ZPointArray;
class ZSampleBuffer;

struct ZAudioLevelRange {
  double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
};

// Blocks of `detail` seconds from `start` to `end` seconds (limited to the file). False
// without samples (the graph unchanged). At most ZPointArray::kMaxStoredPoints points:
// shorter blocks are lengthened to stay within that.
bool ConvertAudioLevelToGraph(const ZSampleBuffer& audio, double detail, double start, double end, ZPointArray& graph,
                              const ZAudioLevelRange& range);
