/*
 * Keeps modulation links by parameter name and turns each name into an index in the owner's table.
 * Add stores a link unresolved; ResolveTargets sets the indexes or drops links, and HasTarget
 * relies on those indexes, so ResolveTargets must run first whenever the table was rebuilt. Both
 * take the table lock before the list lock; the same order in both keeps two threads from
 * deadlocking.
 */
#include "plugin/core/ZModulationTargetList.h"

#include "library/core/sync/ZScopedLock.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/core/ZParameterNameLookup.h"

void ZModulationTargetList::Add(const ZString& parameterName) {
  ZScopedLock hold(lock_);
  targets_.push_back({parameterName, 0, 0});
}

int32_t ZModulationTargetList::Count() const {
  ZScopedLock hold(lock_);
  return int32_t(targets_.size());
}

ZModulationTargetList::Target ZModulationTargetList::Get(int32_t i) const {
  ZScopedLock hold(lock_);
  if (i < 0 || size_t(i) >= targets_.size()) return Target();
  return targets_[size_t(i)];
}

void ZModulationTargetList::ResolveTargets() {
  // Declared before the locks, so it is destroyed after both are released.
  ZParameterNameWarnings warnings;
  ZScopedLock table(owner_.TableLock());
  ZScopedLock hold(lock_);
  // Advances only past a kept link: an erase moves the next one into place i.
  for (size_t i = 0; i < targets_.size();) {
    Target& target = targets_[i];
    if (target.parameterName.IsEmpty()) {
      target.index = 0;
      target.extra = 0;
      ++i;
      continue;
    }
    const int32_t index = owner_.FindParameterByName(target.parameterName);
    if (index >= 0) {
      target.index = index;
      ++i;
      continue;
    }
    // A link to nothing would drive whatever entry its old index now names.
    ZString line = target.parameterName;
    // Built before the erase, since target refers into the vector.
    line.Append("   >>>>   (removed)\n");
    owner_.GetSharedContext().parameterTranslationLog.Append(line);
    targets_.erase(targets_.begin() + ptrdiff_t(i));
  }
}

bool ZModulationTargetList::HasTarget(const ZParameterBase* parameter) const {
  if (!parameter) return false;
  ZScopedLock table(owner_.TableLock());
  ZScopedLock hold(lock_);
  for (const Target& target : targets_) {
    // An empty link keeps index 0 but drives nothing.
    if (!target.parameterName.IsEmpty() && owner_.ParameterTable().ParameterAt(target.index) == parameter) return true;
  }
  return false;
}

int32_t ZModulationTargetList::ResolveName(ZAudioPluginBase& owner, const ZString& parameterName) {
  if (parameterName.IsEmpty()) return -1;
  return owner.FindParameterByName(parameterName);
}
