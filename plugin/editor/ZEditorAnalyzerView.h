// ZEditorAnalyzerView.h
//
// The product editor's analyzer display: the spectrum of the definition's analyzer of one
// source over a frequency grid from 20 Hz to 20 kHz (decimal logarithm of the frequency
// across the width) and a level grid in 12 dB steps. The analyzer is looked up in the
// definition's slot at every paint, so a display never keeps an analyzer another display
// replaced; a slot busy with the audio side skips that paint's curve.
//
//   auto* view = new ZEditorAnalyzerView(editor, "Graph", &definition, 1);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZPluginDefinition;

class ZEditorAnalyzerView : public ZControl {
public:
  static constexpr double kLowHz = 20.0;
  static constexpr double kHighHz = 20000.0;

  ZEditorAnalyzerView(ZControl* parent, const ZString& id, ZPluginDefinition* definition, int32_t source);

  bool PaintBackground(ZControlDrawer& drawer) override;
  // The x of a frequency across a width (the decimal logarithm between 20 Hz and 20 kHz).
  static double FrequencyToX(double hz, int32_t width);

  int32_t GetSource() const { return source_; }

private:
  ZPluginDefinition* definition_;
  int32_t source_;
};
