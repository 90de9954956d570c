/*
 * Converts at the edges: texts and the editor panel get 10^x in hertz, while typed frequencies and
 * periods return to the number through log10.
 */
#include "plugin/parameters/ZLogFrequencyValue.h"
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/core/string/ZValueTexts.h"

#include <cmath>

ZString ZLogFrequencyValue::FormatNumber(double x) const { return FormatFrequency(std::pow(10.0, x)); }

bool ZLogFrequencyValue::ParseNumber(const ZString& text, double& x) const {
  const double hertz = ParseFrequency(text);
  // No logarithm for 0 or below (or NaN): the text is not read.
  if (!(hertz > 0.0)) return false;
  x = std::log10(hertz);
  return true;
}

bool ZLogFrequencyValue::SetFromSeconds(double seconds) {
  // The negated comparison also refuses NaN, besides periods of 1e-10 or less.
  if (!(seconds - 1e-10 > 0.0)) return false;
  // A period of 0.001 s is 1000 Hz, written as 3.
  WriteNumber(std::log10(1.0 / seconds));
  return true;
}

void ZLogFrequencyValue::AddEditorPanel(ZControl* dialog) { ZValueEditorPanels::AddFrequencyPanel(dialog, std::pow(10.0, GetMin()), std::pow(10.0, GetMax())); }
