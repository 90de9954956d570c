/*
 * Converts a crossover limit between positions and texts, through the linked value when there is
 * one and as a logarithmic frequency otherwise. The inner value follows the same rule as the
 * parameter, reaching its link and lock through the owner pointer. Each conversion holds the lock
 * from reading the link to using it, so the link cannot change in between.
 */
#include "plugin/multiband/ZParameterCrossoverLimit.h"

#include "library/core/sync/ZScopedLock.h"

ZString ZLinkedLogFrequencyValue::NormalizedToText(double n) const {
  ZScopedLock hold(GetLock());
  if (ZValueBase* link = GetLink()) return link->NormalizedToText(n);
  return ZLogFrequencyValue::NormalizedToText(n);
}

double ZLinkedLogFrequencyValue::TextToNormalized(const ZString& text) const {
  ZScopedLock hold(GetLock());
  if (ZValueBase* link = GetLink()) return link->TextToNormalized(text);
  return ZLogFrequencyValue::TextToNormalized(text);
}

ZValueBase* ZLinkedLogFrequencyValue::GetLink() const { return owner_ ? owner_->GetLink() : nullptr; }

ZCriticalSection* ZLinkedLogFrequencyValue::GetLock() const { return owner_ ? &owner_->Lock() : nullptr; }

ZParameterCrossoverLimit::ZParameterCrossoverLimit() : ZParameterLinkedLogFrequency(kMinimum, kMaximum) {
  value_.SetFormat(ZString());
  value_.SetSteps(0.00075, 0.0075);
  value_.SetDefault(kDefault);
  value_.Set(kDefault);
  // Until this line the value has no owner, and its GetLink and GetLock return null.
  value_.owner_ = this;
}

ZString ZParameterCrossoverLimit::GetText() const {
  ZScopedLock hold(lock_);
  if (link_) return link_->NormalizedToText(value_.GetNormalized());
  return value_.ToText();
}

ZString ZParameterCrossoverLimit::NormalizedToText(double n) const {
  ZScopedLock hold(lock_);
  if (link_) return link_->NormalizedToText(n);
  return value_.NormalizedToText(n);
}

double ZParameterCrossoverLimit::TextToNormalized(const ZString& text) const {
  ZScopedLock hold(lock_);
  if (link_) return link_->TextToNormalized(text);
  return value_.TextToNormalized(text);
}

// Only the pointer is kept, so the linked value has to outlive its use here; null restores the
// frequency texts.
void ZParameterCrossoverLimit::SetLink(ZValueBase* link) {
  ZScopedLock hold(lock_);
  link_ = link;
}
