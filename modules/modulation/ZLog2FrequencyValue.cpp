/*
 * Converts between the stored base-2 logarithm and hertz through the natural functions: exp(x * ln
 * 2) one way, log(f) / ln 2 the other.
 */
#include "modules/modulation/ZLog2FrequencyValue.h"

#include "library/core/string/ZValueTexts.h"
#include "plugin/parameters/ZValueEditorPanels.h"

#include <cmath>

namespace {
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInverseLn2 = 1.4426950408889634;
} // namespace

ZString ZLog2FrequencyValue::FormatNumber(double x) const { return FormatFrequency(std::exp(x * kLn2)); }

bool ZLog2FrequencyValue::ParseNumber(const ZString& text, double& x) const {
  const double hertz = ParseFrequency(text);
  // The negated test also turns away NaN, and x stays untouched.
  if (!(hertz > 0.0)) return false;
  x = std::log(hertz) * kInverseLn2;
  return true;
}

bool ZLog2FrequencyValue::SetFromSeconds(double seconds) {
  // NaN fails here too. A period of 0.25 s gives 4 Hz, stored as 2.
  if (!(seconds - 1e-10 > 0.0)) return false;
  WriteNumber(std::log(1.0 / seconds) * kInverseLn2);
  return true;
}

void ZLog2FrequencyValue::AddEditorPanel(ZControl* dialog) {
  ZValueEditorPanels::AddFrequencyPanel(dialog, std::exp(GetMin() * kLn2), std::exp(GetMax() * kLn2));
}
