/*
 * Shows and reads the number directly in hertz, with no conversion between text and number.
 */
#include "plugin/parameters/ZLinearFrequencyValue.h"
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/core/string/ZValueTexts.h"

ZString ZLinearFrequencyValue::FormatNumber(double x) const { return FormatFrequency(x); }

// Reports success for every text, so x is overwritten with whatever ParseFrequency returns.
bool ZLinearFrequencyValue::ParseNumber(const ZString& text, double& x) const {
  x = ParseFrequency(text);
  return true;
}

void ZLinearFrequencyValue::AddEditorPanel(ZControl* dialog) { ZValueEditorPanels::AddFrequencyPanel(dialog, GetMin(), GetMax()); }
