/*
 * Shows a phase held in cycles and reads it back from degrees.
 */
#include "plugin/parameters/ZPhaseValue.h"

#include "library/core/string/ZValueTexts.h"

ZString ZPhaseValue::FormatNumber(double x) const { return FormatPhase(x); }

bool ZPhaseValue::ParseNumber(const ZString& text, double& x) const {
  // Not wrapped to one turn: 450 gives 1.25.
  x = text.ToDouble() / 360.0;
  return true;
}
