// ZAnalyzerCurve.h
//
// One statistic of one analyzed signal as a painted curve: normalised, mapped onto the
// level axis, sampled per pixel column, then drawn as a filled line or, in the band
// views, as 30 or 10 bars; optionally coloured by a rainbow along the frequency axis and
// with a strip (or tint) of level colours. The comparison curve is the same item over the
// analyzer's stored comparison levels.
//
//   ZAnalyzerCurve average(&analyzer, &analyzer.Traces[0], ZSpectrumAccumulator::kAverage);
//   average.Refresh();
//   average.Paint(drawer, ZRect(0, 0, 399, 199), 0.0, 1.0);
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZRect.h"
#include "plugin/analysis/ZAnalyzerGraph.h"

#include <cstdint>
#include <vector>

class ZDrawer;
class ZSpectrumTrace;

class ZAnalyzerCurve : public ZAnalyzerGraph {
public:
  // A null trace shows the analyzer's comparison curve.
  ZAnalyzerCurve(ZSpectrumAnalyzer* analyzer, ZSpectrumTrace* trace, int32_t statistic);

  void GetRawCurve(float* out) override;
  // Over `plot` with the visible X range xMin..xMax, levels bottom (floor) to top (0 dB);
  // peak labels go where the graph's label placement puts them (without a graph, the same
  // rule inside the plot).
  // In a graph editor: over its plot, through its visible X window when the item follows it.
  void Paint(ZGraphEditor& graph, ZDrawer& drawer) override;
  void Paint(ZDrawer& drawer, const ZRect& plot, double xMin, double xMax, const ZGraphEditor* graph = nullptr);
  // The level (0..1) of each pixel column of the last paint.
  const ZFloatArray& GetColumns() const { return columns_; }

  // The rainbow's colour at normalised X (nine stops), with the given alpha.
  static ZColor RainbowColor(double x, uint8_t alpha);

  // A labelled peak: its point, its frequency refined between the points around it, and
  // its level (0..1).
  struct Peak {
    int32_t Index = 0;
    double Frequency = 0.0;
    float Level = 0.0f;
  };
  static constexpr int32_t kMaxPeaks = 4;
  // The highest peaks of `levels` (count points from 20 Hz to 20 kHz): points 2 to
  // count - 3 above a tenth of the maximum and above their two neighbours on each side,
  // highest first (equal levels in point order), at most kMaxPeaks, none that the
  // refinement moves outside 20 Hz .. 20 kHz. Returns how many.
  static int32_t FindPeaks(const float* levels, int32_t count, Peak* out);
  // The peaks of the last paint (with "Peaks" on).
  int32_t GetPeakCount() const { return peakCount_; }
  const Peak& GetPeak(int32_t i) const { return peaks_[i]; }
  // The label box of peak i at the last paint (empty: not labelled).
  const ZRect& GetPeakLabelBox(int32_t i) const { return labelBoxes_[i]; }

  ZSpectrumTrace* Trace;
  int32_t Statistic;

private:
  void PaintPeaks(ZDrawer& drawer, const ZRect& plot, double xMin, double xMax, const float* levels, int32_t count,
                  ZColor color, const ZGraphEditor* graph);

  Peak peaks_[kMaxPeaks];
  ZRect labelBoxes_[kMaxPeaks];
  int32_t peakCount_ = 0;
  std::vector<int32_t> candidates_;
  ZFloatArray levels_;
  ZFloatArray columns_;
};
