// ZGraphScale.h
//
// The tick list of a graph axis: normalized positions 0..1 along the axis, a label content
// and an importance level each (0 for the ticks always labelled when space allows, 1 to 3
// for finer ones), and the layout that picks which labels fit on screen. Builders for
// percent, integer, linear, time, meter-decibel, logarithmic-frequency and bar/beat axes.
//
//   ZGraphScale gain({-24.0, 24.0, 6, ZString("dB")});    // -24 dB ... 24 dB
//   ZGraphScaleLayout layout;
//   gain.LayoutLabels(drawer, left, top, right, bottom, 1, layout, {4, true}, 0.0, 1.0, -1);
//
// Ticks are rebuilt on the GUI thread; every rebuild and layout holds the scale's lock, and
// other readers of Ticks take GetLock() first. Builders allocate. A builder never makes
// more than kMaxTicks ticks, whatever range it is given.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZDrawer;

struct ZGraphScaleTick {
  ZGraphScaleTick() = default;
  ZGraphScaleTick(double position, const ZContentRef& label, int8_t level)
      : Label(label), Position(position), Level(level) {}

  ZContentRef Label;
  double Pixel = 0.0;
  double Position = 0.0;
  double ViewPosition = 0.0;
  int32_t Size = 0;  // label width (horizontal axis) or height (vertical), as last measured
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
  int8_t Level = 0;
};

struct ZGraphScaleRange {
  double Min = 0.0;
  double Max = 1.0;
  int32_t MajorStep = 10;
  ZString Unit;
};

struct ZGraphScaleOptions {
  int32_t Gap = 4;          // minimum pixels between neighbouring labels
  bool ShowLabels = true;   // false: every label counts as zero pixels long
};

struct ZGraphScaleLabel {
  ZContentRef Label;
  double Pixel = 0.0;
  double Position = 0.0;
  double ViewPosition = 0.0;
  int32_t Size = 0;
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
};

struct ZGraphScaleGridLine {
  double Pixel = 0.0;
  double Position = 0.0;  // on the whole axis
};

struct ZGraphScaleLayout {
  std::vector<ZGraphScaleLabel> Labels;  // in pixel order as placed (increasing position)
  std::vector<ZGraphScaleGridLine> GridLines;
};

class ZGraphScale {
public:
  static constexpr size_t kMaxTicks = 20000;

  ZGraphScale() = default;
  explicit ZGraphScale(const ZGraphScaleRange& range) { SetLinearTicks(range); }
  virtual ~ZGraphScale() = default;
  ZGraphScale(const ZGraphScale&) = delete;
  ZGraphScale& operator=(const ZGraphScale&) = delete;

  void Clear();
  // Ticks every increment from min (not aligned to any step) up to max, labelled with the
  // number and "%" (percent), the number, or the number with max itself replaced by an
  // unlabelled closing tick at 1 (to end). Nothing for min >= max.
  void SetPercentTicks(int32_t min, int32_t max, int32_t major);
  void SetIntegerTicks(int32_t min, int32_t max, int32_t major);
  void SetIntegerTicksToEnd(int32_t min, int32_t max, int32_t major);
  // One labelled major tick per step k = 1..count at (k - 1) / count, and an unlabelled
  // one at 1 (nothing for a count below 1).
  void SetStepTicks(int32_t count);
  // One more tick at the position, labelled with the text in the axis labels' layout;
  // false once the cap is reached.
  bool AddTick(double position, const ZString& label, int8_t level);
  // One more major (level 0) tick at the position with the label content as given (its
  // alignment kept); false once the cap is reached.
  bool AddTick(double position, const ZContentRef& label);
  // Empty unless min < max - 1e-10; ticks from the rounded min (moved up to a multiple of
  // the major step when the axis crosses 0) to the rounded max, labelled "v unit".
  void SetLinearTicks(const ZGraphScaleRange& range);
  // A time axis in seconds; whole-millisecond ranges get subdivided ticks up to end
  // (1.7e308 stands for max), others one level-0 tick per step.
  void SetTimeTicks(double minSeconds, double maxSeconds, double stepSeconds, double endSeconds = 1.7e308);
  // The labelled finer steps of a major step and the distance between ticks.
  static void SubdivideStep(int32_t major, int32_t& sub1, int32_t& sub2, int32_t& increment);

  // Places the labels that fit without overlapping on the axis rectangle (orientation 1:
  // horizontal with 0 at the left, else vertical with 0 at the bottom) for the zoom window
  // [viewStart, viewEnd]; ticks that do not fit get grid lines. fontIndex -1 keeps each
  // label's font. True when the axis is worth drawing.
  virtual bool LayoutLabels(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t orientation, ZGraphScaleLayout& layout, const ZGraphScaleOptions& options,
                            double viewStart, double viewEnd, int32_t fontIndex);

  // The records the calling thread's last LayoutLabels copied while placing labels: the
  // placement's cost, linear in the ticks.
  static size_t LastLayoutRecordCopies();

  ZCriticalSection& GetLock() const { return lock_; }

  std::vector<ZGraphScaleTick> Ticks;

protected:
  // Appends under a held lock; false once the cap is reached.
  bool Append(double position, const ZString& label, int8_t level);

private:
  void SetIntegers(int32_t min, int32_t max, int32_t major, const char* suffix, bool toEnd);

  mutable ZCriticalSection lock_;
};

// A meter axis: "silence" at 0, then -120 dB to maxDb on a square-root amplitude scale.
class ZDecibelScale : public ZGraphScale {
public:
  explicit ZDecibelScale(int32_t maxDb);
};

// A logarithmic frequency axis with 1-2-5 labels ("20", "150", "1k", "20k"). A range that
// is not positive and increasing is taken as 20 Hz .. 20 kHz.
class ZFrequencyScale : public ZGraphScale {
public:
  ZFrequencyScale(int32_t minHz, int32_t maxHz);

  double Position(double hertz) const;
  double GetMin() const { return min_; }
  double GetMax() const { return max_; }

private:
  double min_;
  double max_;
};

// Four bars of four beats ("1", "1.2" ... "4.4") a sixteenth apart, closed by a tick at 1.
class ZBarBeatScale : public ZGraphScale {
public:
  ZBarBeatScale();
};

// The nine standard scales a meter display switches between, each built on first use:
// 1 percent 0..100, 2 percent -100..100, 3 meter decibels, 4-6 dB ranges, 7-9 LU ranges.
class ZGraphScaleSet {
public:
  ZGraphScaleSet() = default;
  virtual ~ZGraphScaleSet();
  ZGraphScaleSet(const ZGraphScaleSet&) = delete;
  ZGraphScaleSet& operator=(const ZGraphScaleSet&) = delete;

  // False, doing nothing, when the kind is outside 1 to 9.
  virtual bool LayoutLabels(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t orientation, ZGraphScaleLayout& layout, const ZGraphScaleOptions& options,
                            double viewStart, double viewEnd, int32_t fontIndex);

  int32_t Kind = 1;

private:
  std::unique_ptr<ZGraphScale> scales_[9];
};
