// ZAnalyzerDisplay.h
//
// What the analyzer's settings application writes for its displays: per accumulator kind
// a display record (line style, colours), the curve items that draw each trace, the
// comparison and sonogram items, and the graph displays attached to the analyzer with
// their level axes. Plain records: drawing them belongs to the displays.
//
//   ZAnalyzerGraphDisplay view;
//   analyzer.AttachDisplay(&view);        // GUI thread
//   analyzer.ApplySettings(false);        // view.Axes[1] now spans "ResolutiondB" .. 0
//
// GUI and set-up threads.
#pragma once

#include <cstdint>

class ZGraphEditor;
class ZGraphScale;

// The style of one kind's curves, as the display settings keep it.
struct ZAnalyzerDisplayRecord {
  bool Fill = false;
  bool Line = true;
  float LineWidth = 1.0f;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  // 0xAARRGGBB; a value below 2^24 (no alpha byte) leaves an item on its default colour.
  uint32_t Colors[2] = {0, 0};
};

// One curve drawn by a display.
struct ZAnalyzerCurveItem {
  static constexpr uint32_t kDefaultColor = 0xFFC0C0C0;
  bool Visible = false;
  float Alpha = 1.0f;
  bool RainbowEnabled = false;
  float RainbowAlpha = 0.0f;
  bool Fill = false;
  bool Line = true;
  float LineWidth = 1.0f;
  bool MarkPeaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  int32_t ColorValueIndex = -1;  // -1: shows no colour values of its own
  uint32_t Color = kDefaultColor;
};

struct ZSonogramItem {
  bool Visible = false;
  int32_t HistoryClears = 0;  // the stored history is dropped whenever the sonogram goes off
};

// A graph display that shows the analyzer: its X (0) and Y (1) axes.
struct ZAnalyzerGraphDisplay {
  struct Axis {
    double Min = 0.0;
    double Max = 1.0;
    double OffsetLow = 0.0;
    double OffsetHigh = 0.0;
    const ZGraphScale* Ticks = nullptr;
  };
  Axis Axes[2];
  double Ranges[2] = {0.0, 1.0};
  int32_t Refreshes = 0;  // refresh requests received
  // The graph editor this record stands for (ZSpectrumAnalyzer::AttachToGraph), which
  // takes the axes, the colours and the refreshes; null for a plain record.
  ZGraphEditor* Editor = nullptr;
  // The levels always stand on the Y axis, whatever the analyzer's axis flags say (the
  // product editor's displays, which read its 0x10 and 0x20 as their left and right level
  // labels only).
  bool LevelsOnY = false;
};
