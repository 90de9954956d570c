// ZSonogramGraph.h
//
// The analyzer's sonogram: the recent history of series 0's moving average as a picture
// scrolling upwards, one pixel row per analysis frame, the newest at the bottom, each
// point's level coloured from the five-colour gradient. The audio thread queues lines
// (at most 256 between two paints, in buffers reserved when the sonogram is switched
// on; a busy queue or no free buffer drops the line); the GUI thread moves them into the
// history ring (one line per pixel row of the graph) and renders only the new rows into
// strips of 64 rows, all of them again when a display setting changed.
//
//   analyzer.SonogramEnabled = true;
//   analyzer.Update(true);                           // reserves the line buffers
//   sonogram.Render(width, height, 0.0, 1.0);        // GUI thread, before painting
//   sonogram.Paint(drawer, area, 255);
//
// Locks: the queue's own; the ring and strips belong to the GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZColor.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"
#include "plugin/analysis/ZSpectrumTrace.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class ZDrawer;
class ZSpectrumAnalyzer;
struct ZCurveScratch;

class ZSonogramGraph : public ZGraphItem, public ZSpectrumTraceListener {
public:
  static constexpr int32_t kMaxPending = 256;
  static constexpr int32_t kStripRows = 64;

  explicit ZSonogramGraph(ZSpectrumAnalyzer& analyzer);
  ~ZSonogramGraph() override;

  // Set-up thread: the queue's line buffers, so the audio thread never allocates.
  void Reserve();
  // Drops the queue, the history and the strips (the sonogram switched off).
  void Clear();

  // Audio thread, after every full-rate frame of series 0: the raw moving-average curve
  // into the queue. Nothing before the first Render.
  void AddLine();
  void TraceUpdated(ZSpectrumTrace&) override { AddLine(); }
  // A line of the analyzer's point count into the queue (tried lock; dropped when busy,
  // full or unreserved). Returns whether it was queued.
  bool PushLine(const float* values);

  // GUI thread: the queued lines into the history and the rows they need rendered, or
  // every row when the graph's size, the visible X range, the palette or a curve setting
  // (slope, gain, smoothing widths, display floor) changed.
  void Render(int32_t width, int32_t height, double xMin, double xMax);
  // The strips over `area` (graph width x height), oldest line at the top, with the
  // constant alpha (styleAlpha x (truncate(255 x opacity) + 1)) >> 8.
  // In a graph editor: Render for its plot and visible X window, then Paint over the plot
  // at the alpha of the style colour 1.
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  void Paint(ZDrawer& drawer, const ZRect& area, uint8_t styleAlpha);
  // One history row into its strip.
  void CreateBitmap(int32_t row);

  // The gradient's colour of a level v in 0..1 (0xAARRGGBB).
  static uint32_t PaletteColor(const ZColor* colors, float v);

  int32_t GetLineCount() const { return int32_t(ring_.size()); }
  int32_t GetStripCount() const { return int32_t(strips_.size()); }
  const ZBitmap* GetStrip(int32_t i) const { return strips_[size_t(i)].get(); }
  int32_t GetWritePosition() const { return write_; }
  int32_t GetPendingCount() const { return pendingCount_; }
  // Rows rendered since construction (for the tests of what a change re-renders).
  int64_t RowsRendered = 0;
  float Opacity() const;

private:
  bool SettingsChanged(int32_t width, int32_t height, double xMin, double xMax) const;
  void Remember(int32_t width, int32_t height, double xMin, double xMax);

  ZSpectrumAnalyzer& analyzer_;
  ZCriticalSection lock_;
  std::vector<ZFloatArray> pending_;
  int32_t pendingCount_ = 0;
  std::unique_ptr<ZCurveScratch> scratch_;  // the audio thread's curve memory
  ZFloatArray line_;                        // the audio thread's raw curve
  std::vector<ZFloatArray> ring_;
  std::atomic<int32_t> ringLength_{0};
  int32_t write_ = 0, rendered_ = 0, scroll_ = 0;
  std::vector<std::unique_ptr<ZBitmap>> strips_;
  ZFloatArray curve_;   // CreateBitmap's processed curve
  ZFloatArray levels_;  // and its levels
  // The values of the last full rendering.
  int32_t lastHeight_ = -1, lastWidth_ = -1;
  double lastSlope_ = 0.0, lastGain_ = 0.0, lastMinWidth_ = 0.0, lastMaxWidth_ = 0.0;
  double lastXMin_ = 0.0, lastXMax_ = 0.0, lastFloor_ = 0.0;
  uint32_t lastColors_[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  double xMin_ = 0.0, xMax_ = 1.0;
  int32_t width_ = 0;
};
