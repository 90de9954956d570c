#include "library/platform/aax/AAX_CParameter.h"

AAX_CParameterBase::AAX_CParameterBase(AAX_CParamID identifier, const AAX_CString& name, double normalizedDefault,
                                       const AAX_ITaperDelegate& taper, const AAX_IDisplayDelegate& display,
                                       bool automatable)
    : identifier_(identifier), name_(name), normalized_(normalizedDefault), default_(normalizedDefault),
      automatable_(automatable), taper_(taper.Clone()), display_(display.Clone()) {}

AAX_CParameterBase::~AAX_CParameterBase() = default;

bool AAX_CParameterBase::IsIdentifierValid() const {
  return identifier_.Length() > 0 && identifier_.Length() <= uint32_t(kAAXMaxParameterIdentifierLength);
}

AAX_CString AAX_CParameterBase::ShortenedName(int32_t length) const {
  if (length <= 0) return AAX_CString();
  const std::string& full = name_.StdString();
  return AAX_CString(full.substr(0, size_t(length)));
}

void AAX_CParameterBase::SetNormalizedValue(double normalized) {
  if (automatable_ && delegate_)
    delegate_->PostSetValueRequest(Identifier(), normalized);
  else
    normalized_ = normalized;
}

bool AAX_CParameterBase::GetValueString(int32_t maxChars, AAX_IString* text) const {
  return GetNormalizedValueString(normalized_, maxChars, text);
}

bool AAX_CParameterBase::GetNormalizedValueString(double normalized, int32_t maxChars, AAX_IString* text) const {
  return display_->ValueToString(taper_->NormalizedToReal(normalized), maxChars, text);
}

bool AAX_CParameterBase::GetNormalizedValueFromString(const AAX_IString& text, double* normalized) const {
  double real = 0;
  if (!normalized || !display_->StringToValue(text, &real)) return false;
  *normalized = taper_->RealToNormalized(taper_->ConstrainRealValue(real));
  return true;
}

bool AAX_CParameterBase::GetValueAsFloat(float* value) const {
  if (!value) return false;
  *value = float(taper_->NormalizedToReal(normalized_));
  return true;
}

bool AAX_CParameterBase::SetValueWithFloat(float value) {
  SetNormalizedValue(taper_->RealToNormalized(double(value)));
  return true;
}

bool AAX_CParameterBase::GetValueAsBool(bool* value) const {
  if (!value) return false;
  *value = taper_->NormalizedToReal(normalized_) >= 0.5;
  return true;
}

bool AAX_CParameterBase::SetValueWithBool(bool value) {
  SetNormalizedValue(taper_->RealToNormalized(value ? 1.0 : 0.0));
  return true;
}

void AAX_CParameterBase::Touch() {
  if (delegate_) delegate_->PostTouchRequest(Identifier());
}

void AAX_CParameterBase::Release() {
  if (delegate_) delegate_->PostReleaseRequest(Identifier());
}
