/*
 * Keeps times in seconds while text input is in milliseconds, and moves key steps along the curve
 * rather than in seconds.
 */
#include "plugin/parameters/ZTimeValue.h"
#include "plugin/parameters/ZValueEditorPanels.h"

#include "library/core/string/ZValueTexts.h"

// Equal moves in position are unequal in time: on 0..1 s, one count from position 0.5 adds only
// about 0.000125 s.
bool ZTimeValue::IncrementSteps(int32_t count) { return IncrementNormalized(count); }

bool ZTimeValue::SetFromSeconds(double seconds) {
  WriteNumber(seconds);
  return true;
}

ZString ZTimeValue::FormatNumber(double x) const { return FormatTime(x); }

bool ZTimeValue::ParseNumber(const ZString& text, double& x) const {
  // Typed milliseconds become seconds: "250" gives 0.25.
  x = text.ToDouble() * 0.001;
  return true;
}

ZTimePeakValue::ZTimePeakValue(const ZValueStorage& storage, double min, double max)
    : ZSquareRootCurveT<ZWordValueT<ZTimeValue>>(storage, min, max, "Peak", false) {}

ZTimeAutoValue::ZTimeAutoValue(const ZValueStorage& storage, double min, double max)
    : ZWordValueT<ZTimeValue>(storage, min, max, "Auto", false) {}

void ZTimeValue::AddEditorPanel(ZControl* dialog) { ZValueEditorPanels::AddTimePanel(dialog); }
