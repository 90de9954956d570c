/*
 * Brackets a state load so that the listed parameters come out of it unchanged. The outermost
 * Capture copies each target's current value into its link, the load then overwrites the
 * parameters, and the matching Restore writes the kept values back. Both methods share active_ and
 * nesting_ under the list lock, while the Enabled switch is a separate atomic that the outermost
 * Capture samples. Loading the lock itself reads the links first and touches the flags only
 * afterwards.
 */
#include "plugin/core/ZParameterLock.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/modulation/ZTargetParameter.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kEntryElement = "Parameter";
constexpr const char* kLockElement = "ParamLock";

} // namespace

ZParameterLock::ZParameterLock(ZAudioPluginBase& plugin) : ZParameterList(&plugin, kLockList) {}

ZParameterLock::~ZParameterLock() = default;

void ZParameterLock::SetListLoadedHandler(std::function<void()> handler) { listLoaded_ = std::move(handler); }

bool ZParameterLock::IsActive() const {
  ZScopedLock hold(listLock_);
  return active_;
}

int32_t ZParameterLock::GetNestingCount() const {
  ZScopedLock hold(listLock_);
  return nesting_;
}

int32_t ZParameterLock::GetEntryCount() const {
  ZScopedLock hold(listLock_);
  return GetLinkCount();
}

void ZParameterLock::Clear() {
  // Qualified because this class's own Reset calls Clear, so an unqualified call would recurse
  // without end.
  ZParameterList::Reset();
  SetEnabled(false);
  SetExtraFlag(false);
}

void ZParameterLock::StoreTargets(const ZXMLStoreContext& context) {
  ZParameterList::StoreTargets(context);
  if (context.IsLoading()) SetSuspended(false);
}

void ZParameterLock::Store(const ZXMLStoreContext& context) {
  if (context.IsSaving()) {
    bool enabled = IsEnabled();
    context.Store("Enabled", enabled);
    StoreTargets(context);
    return;
  }
  bool enabled = false;
  context.Store("Enabled", enabled);
  // The links are read into a separate array first, so a throw here leaves the old list, Enabled
  // and both flags as they were.
  LinkArray loaded = ReadLinks(context, ZString(kEntryElement));
  ReplaceLinks(loaded);
  SetEnabled(enabled);
  SetSuspended(false);
  SetExtraFlag(false);
}

void ZParameterLock::StoreInPluginElement(const ZXMLStoreContext& plugin) {
  // Presets never carry the lock: the list stays, only its bindings are renewed.
  if (plugin.IsLoading() && plugin.InPresetTree()) {
    RebindTargets();
    return;
  }
  plugin.StoreChild(ZString(kLockElement), [this](ZXMLStoreContext& sub) { Store(sub); });
}

void ZParameterLock::Capture() {
  ZScopedLock hold(listLock_);
  // Enabled is read once per outermost pair: switching it while a load runs must not
  // leave the pair unbalanced.
  if (nesting_ == 0) active_ = IsEnabled();
  if (!active_) return;
  if (nesting_ == 0) {
    for (const auto& link : links_) {
      const ZParameterBase* target = link->GetTarget();
      ZValue& kept = link->Value.Value();
      // With a range of 0.2 to 0.6, a target at 0.9 is kept as 0.6 and one at 0.05 as 0.2; a link
      // without a target starts from 0 and is limited the same way.
      double v = target ? target->GetAutomationValue() : 0.0;
      v = std::min(v, kept.GetMax());
      v = std::max(v, kept.GetMin());
      kept.Set(v);
      kept.GetStorage().SetChanged();
    }
  }
  ++nesting_;
}

void ZParameterLock::Restore() {
  ZScopedLock hold(listLock_);
  // Tests the switch as Capture stored it, so a lock switched off during the load still restores;
  // a Restore without a Capture ends here too.
  if (!active_ || nesting_ <= 0) return;
  // Counted down first, so a throwing change handler cannot leave the lock nested.
  const bool outermost = nesting_ == 1;
  --nesting_;
  if (!outermost) return;
  for (const auto& link : links_) {
    if (!link->ParameterEnabled) continue;
    ZParameterBase* target = link->GetTarget();
    if (!target) continue;
    const double v = link->Value.Value().Get();
    if (target->SetValueNormalized(v)) target->SetNormalized(v);
  }
}

bool ZParameterLock::LoadPreset(ZXMLNode& preset, ZControl* parent) {
  const bool loaded = ZParameterList::LoadPreset(preset, parent);
  if (loaded) SetSuspended(false);
  if (listLoaded_) listLoaded_();
  return loaded;
}
