#include "plugin/modulation/ZMultiValue.h"

#include "plugin/modulation/ZMultiParameter.h"

#include <cmath>

ZMultiValue::ZMultiValue(const ZValueStorage& storage, double min, double max, const ZMultiParameter& owner)
    : ZValue(storage, min, max), owner_(owner) {}

ZString ZMultiValue::ToText() const { return NormalizedToText(GetNormalized()); }

bool ZMultiValue::FromText(const ZString& text) {
  const double n = TextToNormalized(text);
  if (!(std::fabs(n - GetNormalized()) >= 1e-10)) return false;
  return WriteNumber(FromNormalized(ZLimitUnit(n)));
}

ZString ZMultiValue::NormalizedToText(double n) const { return owner_.GetValueText(n); }

double ZMultiValue::TextToNormalized(const ZString& text) const { return owner_.GetValueFromText(text); }
