/*
 * Keeps one normalised number of a link and shows it in the words of the parameter the link points
 * at. The text conversions claim the conversion flag, take the lock, and then ask the target, or
 * the plain number when there is none. Storing leaves out a value close to the kept default, and
 * loading puts that default back for a missing key.
 */
#include "plugin/modulation/ZTargetValueParameter.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPluginBase.h"

#include <algorithm>
#include <cmath>

namespace {

// Marks one conversion of a parameter; false when one already runs.
class ConversionGuard {
public:
  explicit ConversionGuard(std::atomic<int32_t>& flag) : flag_(flag) {
    int32_t expected = 0;
    entered_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
  }
  // Clears the flag only if this guard set it; a refused inner guard would otherwise release the
  // outer conversion.
  ~ConversionGuard() {
    if (entered_) flag_.store(0, std::memory_order_release);
  }
  ConversionGuard(const ConversionGuard&) = delete;
  ConversionGuard& operator=(const ConversionGuard&) = delete;
  bool Entered() const { return entered_; }

private:
  std::atomic<int32_t>& flag_;
  bool entered_;
};

} // namespace

ZTargetValueParameter::ZTargetValueParameter(const ZString& id, double initial) : ZParameterNumber(PlainValue{}) {
  Register(nullptr, id, id, ZString());
  value_.SetId(id);
  value_.SetDefault(initial);
  value_.Set(initial);
  processing_.Write(initial);
  previous_ = initial;
  keptDefault_ = initial;
}

void ZTargetValueParameter::ResetToDefault() {
  SetBoth(value_.GetDefault());
  // Store compares with the kept default and falls back on it, so it has to follow the reset.
  keptDefault_ = value_.GetDefault();
}

void ZTargetValueParameter::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  const ZHashedString key(GetStoreName(context.IsSaving() || (context.flags & ZXMLStoreContext::kOption) != 0, full));
  if (context.IsSaving()) {
    if (full || std::fabs(value_.Get() - keptDefault_) >= 1e-10) {
      ZVariant number;
      number.SetDouble(ToStored(value_.Get()));
      context.node->SetAttribute(key, number);
    } else {
      // An element used again must not keep an older number, because a missing key means the
      // default.
      context.node->RemoveAttribute(key);
    }
  } else {
    double x = keptDefault_;
    if (context.node->HasAttribute(key)) {
      const double stored = FromStored(context.node->GetCachedAttribute().GetDouble());
      // std::clamp passes a NaN through, so it has to be stopped here.
      if (std::isfinite(stored)) x = stored;
    }
    // std::clamp needs low <= high, so the two ends are sorted first.
    const double low = std::min(value_.GetMin(), value_.GetMax());
    const double high = std::max(value_.GetMin(), value_.GetMax());
    SetBoth(std::clamp(x, low, high));
  }
  StoreModulation(context, full);
}

ZParameterBase* ZTargetValueParameter::GetTargetParameter() const {
  if (!owner_ || !targetIndex_) return nullptr;
  const int32_t index = *targetIndex_;
  if (index < 0 || index >= owner_->GetParameterCount()) return nullptr;
  return owner_->ParameterTable().ParameterAt(index);
}

// For a link that points at this very value, null gives the plain number's text instead of a call
// to itself.
ZParameterBase* ZTargetValueParameter::TextTarget() const {
  ZParameterBase* target = GetTargetParameter();
  return target == this ? nullptr : target;
}

ZString ZTargetValueParameter::GetText() const {
  // Claimed ahead of the lock: if two values point at each other, the call that comes back to the
  // first ends here with an empty text.
  ConversionGuard guard(converting_);
  if (!guard.Entered()) return ZString();
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->NormalizedToText(GetAutomationValue());
  return ZParameterNumber::GetText();
}

ZString ZTargetValueParameter::NormalizedToText(double n) const {
  ConversionGuard guard(converting_);
  if (!guard.Entered()) return ZString();
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->NormalizedToText(n);
  return ZParameterNumber::NormalizedToText(n);
}

double ZTargetValueParameter::TextToNormalized(const ZString& text) const {
  ConversionGuard guard(converting_);
  // A refused conversion gives 0.0, the same number as a text that means 0.
  if (!guard.Entered()) return 0.0;
  ZScopedLock hold(lock_);
  if (ZParameterBase* target = TextTarget()) return target->TextToNormalized(text);
  return ZParameterNumber::TextToNormalized(text);
}
