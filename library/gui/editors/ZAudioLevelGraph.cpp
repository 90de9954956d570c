/*
 * Reduces a stretch of audio to one peak per block and writes the peaks into a graph. Times are
 * first turned into frame numbers inside the file, then two passes run under the graph's lock: one
 * appends the raw peaks and finds the loudest, the other scales them, since the factor is unknown
 * until the end.
 */
#include "library/gui/editors/ZAudioLevelGraph.h"

#include "library/core/sync/ZLockable.h"
#include "library/io/audio/ZSampleBuffer.h"
#include "library/modulation/ZPointArray.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits the result to 0 through length - 1. In a file of 100 frames at 100 Hz, 1.0 second gives
// 99, not 100. Huge values are caught before the cast, which would otherwise overflow.
int64_t Frames(double seconds, double rate, int64_t length) {
  double v = std::round(seconds * rate);
  if (!(v > 0.0)) return 0;  // NaN too
  return std::min<int64_t>(length - 1, v >= 9e18 ? length - 1 : int64_t(v));
}

// Accepts a null lock and then does nothing, for graphs without one.
class ZHeldLock {
public:
  explicit ZHeldLock(ZLockable* lock) : lock_(lock) {
    if (lock_) lock_->Lock(true, true, false);
  }
  ~ZHeldLock() {
    if (lock_) lock_->Unlock(true);
  }
  ZHeldLock(const ZHeldLock&) = delete;
  ZHeldLock& operator=(const ZHeldLock&) = delete;

private:
  ZLockable* lock_;
};

} // namespace

bool ConvertAudioLevelToGraph(const ZSampleBuffer& audio, double detail, double start, double end, ZPointArray& graph,
                              const ZAudioLevelRange& range) {
  const int64_t length = audio.GetLength();
  const double rate = audio.GetSampleRate();
  if (length <= 0 || audio.GetChannelCount() <= 0 || !(rate > 0.0)) return false;
  const int64_t first = Frames(start, rate, length), last = Frames(end, rate, length);
  int64_t block = Frames(detail, rate, INT64_MAX);
  // At least one frame, so the loop advances, and at least the span divided by the point limit,
  // rounded up.
  block = std::max<int64_t>({block, 1, (last - first + ZPointArray::kMaxStoredPoints - 1) / ZPointArray::kMaxStoredPoints});
  ZHeldLock hold(graph.Lock);
  graph.Clear();
  graph.StepStamp();
  double loudest = 0.0;
  for (int64_t s = first; s < last; s += block) {
    // Bounded by the file and not by last, so the final block can include the last frame.
    const int64_t stop = std::min(s + block, length);
    double level = 0.0;
    for (int32_t c = 0; c < audio.GetChannelCount(); ++c) {
      const float* samples = audio.GetChannel(c);
      for (int64_t i = s; i < stop; ++i) {
        double v = std::fabs(double(samples[i]));
        if (v > level && std::isfinite(v)) level = v;  // NaN and infinities never win
      }
    }
    const double x = range.x0 + double(s - first) * (range.x1 - range.x0) / double(last - first);
    graph.Append(new ZShapePoint(x, level, 0.0));
    loudest = std::max(loudest, level);
  }
  // The floor avoids a division by zero for silence, whose zero levels then land on y0.
  const double scale = (range.y1 - range.y0) / std::max(loudest, 1e-10);
  for (int32_t i = 0; i < graph.Count(); ++i) graph[i].Y = range.y0 + graph[i].Y * scale;
  graph.SortPoints();
  graph.Refresh();
  graph.StepStamp();
  return true;
}
