/*
 * Presents a multiparameter's 0..1 value to the host and the editors. Step count, names and help
 * are worked out from the owner at each call, so a change of mode, bank count or name shows in the
 * next answer. A notified change enters through SetValueNormalized, which lets the quiet setter
 * write the numbers first; the host reads back through GetAutomationValue, which rounds by
 * GetItemCount.
 */
#include "plugin/modulation/ZParameterMulti.h"

#include "plugin/modulation/ZMultiParameter.h"

#include <cmath>

ZParameterMulti::ZParameterMulti(ZMultiParameter& owner) : ZValueParameterT<ZMultiValue>(0.0, 1.0, owner), owner_(owner) {
  value_.SetId(ZString("value"));
  value_.SetSteps(0.00025, 0.0025);
  value_.SetFormat(ZString("{0.2}"));
  processing_.Write(0.0);
  previous_ = 0.0;
  value_.SetDefault(0.5);
  SetBoth(0.5);
}

bool ZParameterMulti::SetNormalizedQuiet(double n) {
  if (std::fabs(value_.GetNormalized() - n) < 1e-8) return false;
  // A position away from the Value's ends a rest even when the Value stays (held in range).
  if (!(owner_.SwitchTime.Value().Get() > 1e-10) && owner_.TransitionPosition.load(std::memory_order_relaxed) != n) {
    // The mode is not asked here: a switch time of at most 1e-10 is enough to let the position
    // jump straight to n.
    owner_.TransitionPosition.store(n, std::memory_order_relaxed);
    owner_.MoveRestMark();
  }
  return value_.SetNormalized(n);
}

bool ZParameterMulti::SetValueNormalized(double n) {
  const bool changed = SetNormalizedQuiet(n);
  // Runs even when the quiet setter reported no change.
  PostChange();
  return changed;
}

double ZParameterMulti::GetEmbeddedNormalized() const {
  if (value_.GetMax() == value_.GetMin()) return 0.0;
  return value_.ValueToNormalized(value_.Get());
}

double ZParameterMulti::GetAutomationValue() const {
  if (value_.GetMax() == value_.GetMin()) return 0.0;
  double v = value_.ValueToNormalized(value_.Get());
  const int32_t steps = GetItemCount();
  // With 5 steps 0.3 becomes nearbyint(1.2) / 4 = 0.25; a count of 2 or 0 passes the position
  // unrounded.
  if (steps >= 3) v = std::nearbyint(v * (steps - 1)) / (steps - 1);
  return v;
}

int32_t ZParameterMulti::GetItemCount() const {
  const int32_t mode = owner_.Mode.load(std::memory_order_relaxed);
  if (mode == ZMultiParameter::kSwitch || mode == ZMultiParameter::kTrigger) return 2;
  if (mode == ZMultiParameter::kBanks && owner_.EditorMode >= 9 && owner_.EditorMode <= 15) {
    return owner_.BankCount + (owner_.CyclicMode ? 1 : 0);
  }
  const int32_t steps = owner_.StepCount.Value().Get();
  return steps >= 3 ? steps : 0;
}

ZString ZParameterMulti::GetHelpText() const { return owner_.GetHelpText(); }

bool ZParameterMulti::HasDynamicName() const { return !owner_.Name.IsEmpty(); }

ZString ZParameterMulti::GetDynamicName(bool grouped) const {
  const ZString& name = owner_.Name;
  const ZString& group = owner_.Group;
  if (name.IsEmpty()) return ZString();
  if (grouped) {
    if (group.IsEmpty()) return name;
    ZString text(group);
    text.Append(" -> ");
    text.Append(name);
    return text;
  }
  // Tested after the grouped form, so a starred name still shows there; At(0) exists because an
  // empty name has returned above.
  if (name.At(0) == u'*') return ZString();
  ZString text(name);
  if (!group.IsEmpty()) {
    text.Append(" (");
    text.Append(group);
    text.Append(")");
  }
  return text;
}

ZString ZParameterMulti::GetDisplayName(bool shortName) const {
  if (owner_.Name.IsEmpty()) return ZValueParameterT<ZMultiValue>::GetDisplayName(shortName);
  return GetDynamicName(!shortName);
}
