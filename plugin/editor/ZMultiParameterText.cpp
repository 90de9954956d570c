/*
 * Forwards text, conversion and change calls to the multiparameter's Value.
 */
#include "plugin/editor/ZMultiParameterText.h"

#include "plugin/modulation/ZMultiParameter.h"

#include <algorithm>

ZString ZMultiParameterText::GetText() const { return multi_.Value.Value().ToText(); }

double ZMultiParameterText::ValueFromText(const ZString& text) const { return multi_.Value.Value().TextToNormalized(text); }

void ZMultiParameterText::SetFromValue(double value) {
  const ZValue& v = multi_.Value.Value();
  const double n = std::clamp(value, 0.0, 1.0);
  // With a range of 20 to 220, 0.25 writes 20 + 200 * 0.25 = 70; 1.7 is limited to 1 and writes
  // 220.
  multi_.Value.Write(v.GetMin() + (v.GetMax() - v.GetMin()) * n);
}

void ZMultiParameterText::Changed(bool /*update*/, bool edit, bool deferred) { multi_.Value.Changed(edit, true, deferred); }
