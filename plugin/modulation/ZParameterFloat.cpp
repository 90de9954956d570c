/*
 * Keeps two numbers for one parameter: the value, which is edited and stored, and the processing
 * number, which SetNormalized writes and GetNormalized reads. SyncProcessing copies the first to
 * the second, and a load writes both. Bind can move either number into a float that lives
 * elsewhere.
 */
#include "plugin/modulation/ZParameterFloat.h"

#include "library/core/string/ZValueTexts.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZValue.h"

#include <cmath>

ZParameterFloat::ZParameterFloat(float min, float max) : value_(ZFloatValueStorage(0.0f, true), min, max) {}

void ZParameterFloat::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help) {
  Register(owner, name, id, help);
  flags_ &= ~kImmediate;
  previous_ = value_.GetDefault();
  processing_.Write(value_.GetDefault());
}

void ZParameterFloat::Bind(float* setting, float* target) {
  if (setting) {
    value_.GetStorage() = ZFloatValueStorage::Bind(setting, true);
    // The bound float brings its own number along, which may lie outside the range.
    value_.Clamp();
  }
  // With `setting` alone both storages use the same float, so SetNormalized then moves the value
  // number too.
  float* processing = target ? target : setting;
  if (processing) processing_ = ZFloatValueStorage::Bind(processing, true);
  previous_ = value_.Get();
}

double ZParameterFloat::Position(double x) const {
  const double min = value_.GetMin(), max = value_.GetMax();
  // An empty range would divide by zero below; it counts as the curve's start.
  if (max == min) return value_.CurveToNormalized(0.0);
  return value_.CurveToNormalized(ZLimitUnit((x - min) / (max - min)));
}

void ZParameterFloat::SetNormalized(double n) {
  processing_.Write(value_.FromNormalized(n));
  NotifyChanged();
}

bool ZParameterFloat::SetValueNormalized(double n) {
  const bool changed = value_.SetNormalized(n);
  // Posted even when the number stayed the same; only the result tells the two cases apart.
  PostChange();
  return changed;
}

double ZParameterFloat::GetNormalized() const { return Position(processing_.Get()); }

double ZParameterFloat::GetAutomationValue() const {
  if (value_.GetMax() == value_.GetMin()) return 0.0;
  return value_.ValueToNormalized(value_.Get());
}

void ZParameterFloat::SyncProcessing() {
  processing_.Write(value_.Get());
  previous_ = value_.Get();
}

double ZParameterFloat::GetDefaultNormalized() const { return Position(value_.GetDefault()); }

ZString ZParameterFloat::GetText() const { return FormatPercent(value_.Get()); }

ZString ZParameterFloat::NormalizedToText(double n) const { return FormatPercent(value_.FromNormalized(n)); }

double ZParameterFloat::TextToNormalized(const ZString& text) const {
  // A typed 25 becomes the number 0.25, which the value then turns into a position.
  return value_.ValueToNormalized(text.ToDouble() * 0.01);
}

void ZParameterFloat::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  if (context.IsSaving()) {
    // A partial save leaves out a number at its default, because loading falls back on the default
    // when the attribute is missing.
    if (full || std::fabs(value_.Get() - value_.GetDefault()) >= 1e-10f) {
      ZVariant number;
      number.SetDouble(value_.Get());
      context.node->SetAttribute(ZHashedString(GetStoreName(true, full)), number);
    }
  } else {
    const ZHashedString key(GetStoreName((context.flags & ZXMLStoreContext::kOption) != 0, full));
    double x = value_.GetDefault();
    if (context.node->HasAttribute(key)) {
      const double stored = context.node->GetCachedAttribute().GetDouble();
      // An unreadable number loads as the default, like a missing one.
      if (!std::isnan(stored)) x = stored;
    }
    const double min = value_.GetMin(), max = value_.GetMax();
    if (x > max) x = max;
    // Written as a negated test so that a NaN, which fails both comparisons, also ends at the
    // minimum.
    if (!(x >= min)) x = min;
    processing_.Write(float(x));
    value_.GetStorage().Change(float(x));
  }
  StoreModulation(context, full);
}
