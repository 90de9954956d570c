// ZTimeGraphItem.h
//
// A time graph of a modulator's meter set: a ZMeters item (fed and updated per block
// through the set) and a graph item (drawn in the meter display's graph editor). The
// samples it is fed become one value per pixel (the largest of the set's samples per
// pixel), kept in a ring the GUI reads without waiting. Painted as a history curve, one
// value per plot column: a static graph stays in place and is overwritten at a moving
// write position, marked by the position band (a narrow gradient just left of it over
// the graph's height); otherwise the graph scrolls, its newest value at the right.
//
//   auto* graph = new ZTimeGraphItem;
//   meters.AddTimeGraph(graph);                 // owned by the set
//   meters.PushGraphSamples(levels, frames);    // audio thread: pixels written
//   meters.ProcessUpdate();                     // audio thread: the pixels are published
//   editor->AddGraph(*graph);                   // GUI: curve and band in the graph
//
// Feed and Update on the modulator's (audio) thread, never allocating or waiting; painting
// and the settings on the GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/ZHistoryGraph.h"
#include "library/modulation/ZMeters.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZMeterModelBase;

struct ZTimeGraphPaintState {
  bool visible = false;
  ZColor color;
  float lineWidth = 1.0f;
  float alpha = 1.0f;
  double fillValue = 0.0;
  double gradientValue = 0.0;
  double gradientWeight = 0.0;
  double scale = 1.0;
};

class ZTimeGraphItem : public ZGraphItem, public ZMeterItem {
public:
  // Pixels kept; a plot shows at most half of them, so the feed stays well ahead of what
  // is read.
  static constexpr int32_t kCapacity = 4096;
  static constexpr int32_t kLongestPlot = kCapacity / 2;

  ZTimeGraphItem();

  // Audio thread: the samples fill pixels of the set's samples per pixel (1 without a
  // set); a pixel is the largest of its samples (values that are not finite are left out;
  // a pixel of nothing else shows the minimum). Written pixels become visible to the GUI
  // with the next Update.
  void PushSamples(const float* samples, int32_t count) override;
  void Update() override;
  // Pixels published so far (any thread).
  int64_t GetPixelCount() const { return published_.load(std::memory_order_acquire); }
  // GUI thread: `width` plot columns of published pixels (at most kLongestPlot), laid out
  // as painted: static, column x shows the newest pixel whose index is x modulo the width;
  // scrolling, the newest at the right. Columns without a pixel yet hold the minimum.
  // Answers the static write position (the column the next pixel goes to).
  int32_t ReadColumns(int32_t width, bool isStatic, ZAlignedArray<float>& out) const;

  // Visible while the set processes and both switches are on; the colour rescaled so
  // that its brightest channel equals the style colour's, limited to 128 (ordinary
  // colours, alpha below 128); colours with the top bit of the ARGB word set (alpha 128
  // or more) are taken as they are.
  void GetPaintState(ZTimeGraphPaintState& state, const ZColor* styleColour) const;
  // The band left of the write position: `styleWidth` (the style's metric 5) wide, over
  // the plot's height, from a clear to the item's colour (the style colour of its index,
  // or its own with the own-colour switch) at its intensity.
  void PaintBand(ZGraphEditor& editor, ZDrawer& drawer, int32_t styleWidth);
  // Its paint in a graph editor while the paint state is visible: the curve of the
  // published pixels over the plot (colour, line, fill and alpha from the paint state; Y
  // from minimum to maximum; the item's own colour as it is with the own-colour switch,
  // else rescaled to the style colour of its index) and, static, the band at the write position, the style's
  // metric 5 wide (4 without a style).
  using ZGraphItem::Paint;
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  static constexpr int32_t kBandWidth = 4;

  // The first two switches of the meter model, when the item has one, else its own.
  bool IsActive() const override;
  bool IsSecondActive() const override;

  bool switches[2] = {true, true};
  // The meter model whose output the graph shows (null: none).
  const ZMeterModelBase* model = nullptr;
  ZColor itemColor{0x60, 0xA0, 0xFF};
  bool useOwnColor = false;
  float lineWidth = 1.0f;
  float alpha = 1.0f;
  double fillValue = 0.0;
  double gradientValue = 0.0;
  double scale = 1.0;
  // The value range shown, bottom to top.
  double minimum = 0.0;
  double maximum = 1.0;
  // The write position in plot pixels (set by each static paint) and the band's strength.
  int32_t position = 0;
  int32_t horizontalOffset = 0;
  double intensity = 1.0;

private:
  // Stores the pixel and starts the next.
  void EndPixel(float& peak);

  std::unique_ptr<std::atomic<float>[]> ring_;
  std::atomic<int64_t> published_{0};
  // The feed's own: pixels written, and the pixel being filled.
  int64_t written_ = 0;
  int32_t filled_ = 0;
  float peak_ = 0.0f;
  // The GUI's: the columns of the last paint and the curve drawn from them.
  ZAlignedArray<float> columns_;
  ZHistoryGraph curve_;
};
