#include "plugin/modulation/ZTargetValueParameter.h"

#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"

ZTargetValueParameter::ZTargetValueParameter(const ZString& id, double initial) : ZParameterNumber(PlainValue{}) {
  Register(nullptr, id, id, ZString());
  value_.SetId(id);
  value_.SetDefault(initial);
  value_.Set(initial);
  processing_.Write(initial);
  previous_ = initial;
}

ZParameterBase* ZTargetValueParameter::GetTargetParameter() const {
  if (!owner_ || !targetIndex_) return nullptr;
  const int32_t index = *targetIndex_;
  if (index < 0 || index >= owner_->GetParameterCount()) return nullptr;
  return owner_->ParameterTable().ParameterAt(index);
}

ZParameterBase* ZTargetValueParameter::TextTarget() const {
  ZParameterBase* target = GetTargetParameter();
  return target == this ? nullptr : target;
}

ZString ZTargetValueParameter::GetText() const {
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->NormalizedToText(GetAutomationValue());
  return ZParameterNumber::GetText();
}

ZString ZTargetValueParameter::NormalizedToText(double n) const {
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->NormalizedToText(n);
  return ZParameterNumber::NormalizedToText(n);
}

double ZTargetValueParameter::TextToNormalized(const ZString& text) const {
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->TextToNormalized(text);
  return ZParameterNumber::TextToNormalized(text);
}
