/*
 * Shows ratios as signed percent by delegating to FormatPercentSigned.
 */
#include "modules/rotary/ZParameterSignedPercent.h"

#include "library/core/string/ZValueTexts.h"

ZString ZSignedPercentValue::FormatNumber(double x) const { return FormatPercentSigned(x); }
