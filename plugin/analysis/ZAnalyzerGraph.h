// ZAnalyzerGraph.h
//
// What every analyzer curve item shares: its current curve (raw curve, prefilter, the
// curve chain of ZCurveSettingsView), an optional hold that decays by the square root of
// "Decay" per refresh, and the normalisation to the analyzer's reference maximum (or the
// curve's own). The subclasses say where the raw curve comes from and paint it.
//
//   ZAnalyzerCurve item(analyzer, &analyzer.Traces[0], ZSpectrumAccumulator::kAverage);
//   float top = item.Refresh();          // GUI thread, once per display refresh
//   item.Paint(drawer, plot, 0.0, 1.0);
//
// GUI thread; refreshing reads the trace under its lock.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "plugin/analysis/ZSpectrumAccumulator.h"
#include "library/core/string/ZColor.h"
#include "library/gui/ZGraphItem.h"

#include <cstdint>

class ZSpectrumAnalyzer;

class ZAnalyzerGraph : public ZGraphItem {
public:
  explicit ZAnalyzerGraph(ZSpectrumAnalyzer* analyzer);

  // Recomputes the current curve; its maximum.
  float Refresh();
  // The curve chain on the current curve.
  virtual void Smooth();
  // Scales `curve` by the reference: always with "Normalize", else ("NormalizeAbove0")
  // only a reference above 1 (0 dB) down to 1.
  virtual void Normalize(float* curve, int32_t count) const;
  // The unprocessed linear curve of the analyzer's point count.
  virtual void GetRawCurve(float* out) = 0;

  const ZFloatArray& GetCurrent() const { return current_; }
  const ZFloatArray& GetHeld() const { return held_; }
  int32_t GetPointCount() const;

  ZSpectrumAnalyzer* Analyzer;
  // Style, as the analyzer's display settings copy it in.
  float Opacity = 1.0f;
  float Fill = 0.3f;
  float Line = 1.0f;
  int32_t LineWidth = 2;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  int32_t ColorValueRow = -1;
  bool RainbowEnabled = false;
  float RainbowAlpha = 0.6f;
  ZColor Color = ZColor::FromValue(0xFFC0C0C0);
  // Whether the hold and decay apply (the analyzer's "Decay" is linked).
  bool UseDecay = true;

protected:
  ZFloatArray current_;
  ZFloatArray held_;
  ZFloatArray scratch_;
};
