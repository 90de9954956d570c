#include "plugin/parameters/ZValueParameter.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

namespace {

constexpr double kEqual = 1e-10;
// 20 / ln 10 and ln 10 / 20.
constexpr double kDecibelsPerLn = 8.685889638065037;
constexpr double kLnPerDecibel = 0.11512925464970228;

double FromDecibels(double decibels) { return std::exp(decibels * kLnPerDecibel); }

} // namespace

double ZValueParameter::LinearPosition(double x) const {
  const double min = value_->GetMin(), max = value_->GetMax();
  if (max == min) return 0.0;
  return ZLimitUnit((x - min) / (max - min));
}

void ZValueParameter::SetNormalized(double n) {
  const double min = value_->GetMin(), max = value_->GetMax();
  processing_.Write(min + (max - min) * value_->CurveFromNormalized(n));
  NotifyChanged();
}

bool ZValueParameter::SetValueNormalized(double n) {
  const bool changed = value_->SetNormalized(n);
  PostChange();
  return changed;
}

double ZValueParameter::GetNormalized() const { return value_->CurveToNormalized(LinearPosition(processing_.Get())); }

double ZValueParameter::GetAutomationValue() const {
  if (value_->GetMax() == value_->GetMin()) return 0.0;
  return value_->ValueToNormalized(value_->Get());
}

void ZValueParameter::SyncProcessing() {
  processing_.Write(value_->Get());
  previous_ = value_->Get();
}

void ZValueParameter::ResetPrevious() { previous_ = value_->Get(); }

double ZValueParameter::GetDefaultNormalized() const {
  return value_->CurveToNormalized(LinearPosition(value_->GetDefault()));
}

void ZValueParameter::SetBoth(double x) {
  const double min = value_->GetMin(), max = value_->GetMax();
  if (x > max) x = max;
  if (!(x >= min)) x = min;
  processing_.Write(x);
  value_->GetStorage().Change(x);
}

void ZValueParameter::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  if (context.IsSaving()) {
    if (full || std::fabs(value_->Get() - value_->GetDefault()) >= kEqual) {
      ZVariant number;
      number.SetDouble(ToStored(value_->Get()));
      context.node->SetAttribute(ZHashedString(GetStoreName(true, full)), number);
    }
  } else {
    const ZHashedString key(GetStoreName((context.flags & ZXMLStoreContext::kOption) != 0, full));
    double x = value_->GetDefault();
    if (context.node->HasAttribute(key)) {
      const double stored = FromStored(context.node->GetCachedAttribute().GetDouble());
      // An unreadable number loads as the default, like a missing one.
      if (!std::isnan(stored)) x = stored;
    }
    SetBoth(x);
  }
  StoreModulation(context, full);
}

bool ZValueParameter::ApplyDecibelGainFactor(double factor) {
  SetBoth(value_->Get() + kDecibelsPerLn * std::log(factor));
  return true;
}

bool ZValueParameter::ApplySquareRootGainFactor(double factor) {
  SetBoth(std::sqrt(factor) * std::fabs(value_->Get()));
  return true;
}

template <class Gain>
bool ZValueParameter::GainRamp(int32_t length, double& start, double& increment, double scale, Gain gain) {
  const double p = processing_.Get(), q = previous_;
  if (std::fabs(p - q) < kEqual) {
    start = scale * gain(p);
    increment = 0.0;
    return false;
  }
  start = scale * gain(q);
  const double end = scale * gain(p);
  // A block without samples has no per-sample step.
  increment = length > 0 ? (end - start) / double(length) : 0.0;
  previous_ = p;
  return true;
}

bool ZValueParameter::GetDecibelGainRamp(int32_t length, double& start, double& increment, double scale) {
  return GainRamp(length, start, increment, scale, FromDecibels);
}

bool ZValueParameter::GetSquareRootGainRamp(int32_t length, double& start, double& increment, double scale) {
  return GainRamp(length, start, increment, scale, [](double x) { return x * x; });
}
