// ZEditorAnalyzerView.h
//
// The product editor's analyzer display: the averaged spectrum of the definition's
// analyzer of one source over a frequency grid from 20 Hz to 20 kHz (the X axis is the
// decimal logarithm of the frequency, 1.30103 to 4.30103) and a level grid in 12 dB steps
// from 0 down to -96 dB. The display registers with the analyzer (which then takes the
// audio side's blocks) and looks the analyzer up in the definition's slot at every paint,
// so a display never draws an analyzer that another display of the same source replaced.
// The curve is the analyzer's own display curve of its first trace's moving average.
//
//   auto* view = new ZEditorAnalyzerView(editor, "Graph", &definition, 1);
//   ZEditorAnalyzerView::FrequencyText(3.0);             // "1.00 kHz"
//   ZEditorAnalyzerView::ReadoutText(std::log10(440.0), ZString("-12 dB"));
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "plugin/analysis/ZAnalyzerDisplay.h"

#include <vector>

class ZPluginDefinition;
class ZSpectrumAnalyzer;

class ZEditorAnalyzerView : public ZControl {
public:
  // The X range: log10(20) to log10(20000).
  static constexpr double kLogLow = 1.3010299956639813;
  static constexpr double kLogHigh = 4.301029995663981;
  static constexpr double kFloorDb = -96.0;

  ZEditorAnalyzerView(ZControl* parent, const ZString& id, ZPluginDefinition* definition, int32_t source);
  ~ZEditorAnalyzerView() override;

  bool PaintBackground(ZControlDrawer& drawer) override;

  // The X axis label at x (the decimal logarithm of a frequency): the frequency's text.
  static ZString FrequencyText(double x);
  // The cursor read-out at x with the graph's value text: the frequency, its note and
  // cents, and the value, one per line.
  static ZString ReadoutText(double x, const ZString& valueText);
  // The pixel column of x across a width.
  static double XToPixel(double x, int32_t width);

  int32_t GetSource() const { return source_; }
  // The analyzer the display is registered with (null: none).
  ZSpectrumAnalyzer* GetAttached() const { return attached_; }
  // The curve of the last paint: one level in dB per pixel column (empty without data).
  const std::vector<float>& GetCurve() const { return curve_; }

private:
  // Registers with the slot's analyzer when that is not the one registered with; true
  // when there is one. Under the definition's lock.
  ZSpectrumAnalyzer* Current();
  void ReadCurve(ZSpectrumAnalyzer& analyzer, int32_t width);

  ZPluginDefinition* definition_;
  int32_t source_;
  ZSpectrumAnalyzer* attached_ = nullptr;
  ZAnalyzerGraphDisplay record_;
  std::vector<float> curve_;
  std::vector<float> points_;
};
