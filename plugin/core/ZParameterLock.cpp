#include "plugin/core/ZParameterLock.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameterBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kEntryElement = "Parameter";
constexpr const char* kLockElement = "ParamLock";

// A normalised setting left out at its default; a loaded one is limited to lower..upper,
// and one that is not a number takes the default.
void StoreUnit(const ZXMLStoreContext& c, const ZHashedString& key, double& field, double fallback, double lower,
               double upper) {
  c.StoreUnlessDefault(key, field, fallback);
  if (c.IsSaving()) return;
  field = std::isfinite(field) ? std::clamp(field, lower, upper) : fallback;
}

bool IsIdentityExpression(const ZString& text) {
  return text.Length() == 1 && (text.At(0) == u'x' || text.At(0) == u'X');
}

} // namespace

void ZParameterLock::Entry::Store(const ZXMLStoreContext& c, const NameResolver& resolve) {
  c.Store("ParameterEnabled", enabled, true);
  c.Store("ParameterName", parameterName, ZString());
  if (c.IsLoading()) {
    if (parameterName.IsEmpty()) {
      enabled = false;
      targetIndex = 0;
      return;
    }
    targetIndex = resolve ? resolve(parameterName) : -1;
  }
  if (c.IsLoading() || !name.IsEmpty()) c.Store("Name", name, ZString());
  // The kept value obeys the entry's own limits; the mapping settings the unit range.
  StoreUnit(c, "Value", value, 0.5, std::min(lowerLimit, upperLimit), upperLimit);
  StoreUnit(c, "MaxValue", maxValue, 1.0, 0.0, 1.0);
  StoreUnit(c, "Range", range, 1.0, 0.0, 1.0);
  c.Store("FullRange", rangeMode, 0);
  c.Store("Invert", invert);
  c.Store("UseFirstRange", useFirstRange);
  c.Store("ParameterExpressionEnabled", expressionEnabled);
  c.Store("ParameterExpressionPostProcess", expressionPostProcess);
  if (c.IsLoading() || !IsIdentityExpression(expression)) c.Store("ParameterExpression", expression, ZString("x"));
}

ZParameterLock::ZParameterLock(ZAudioPluginBase& plugin)
    : plugin_(plugin), resolve_([&plugin](const ZString& name) { return plugin.LookupParameterName(name); }) {}

ZParameterLock::~ZParameterLock() = default;

void ZParameterLock::SetNameResolver(NameResolver resolve) {
  ZScopedLock hold(lock_);
  resolve_ = std::move(resolve);
}

void ZParameterLock::SetListLoadedHandler(std::function<void()> handler) { listLoaded_ = std::move(handler); }

bool ZParameterLock::IsActive() const {
  ZScopedLock hold(lock_);
  return active_;
}

int32_t ZParameterLock::GetNestingCount() const {
  ZScopedLock hold(lock_);
  return nesting_;
}

int32_t ZParameterLock::GetEntryCount() const {
  ZScopedLock hold(lock_);
  return int32_t(entries_.size());
}

ZParameterLock::Entry* ZParameterLock::GetEntry(int32_t i) {
  if (i < 0 || size_t(i) >= entries_.size()) return nullptr;
  return entries_[size_t(i)].get();
}

ZParameterLock::Entry& ZParameterLock::AddTarget(const ZString& parameterName) {
  NameResolver resolve;
  {
    ZScopedLock hold(lock_);
    resolve = resolve_;
  }
  auto entry = std::make_unique<Entry>();
  entry->parameterName = parameterName;
  entry->targetIndex = parameterName.IsEmpty() || !resolve ? -1 : resolve(parameterName);
  ZScopedLock hold(lock_);
  entries_.push_back(std::move(entry));
  return *entries_.back();
}

void ZParameterLock::ClearTargets() {
  ZScopedLock hold(lock_);
  entries_.clear();
}

void ZParameterLock::Clear() {
  ZScopedLock hold(lock_);
  entries_.clear();
  SetEnabled(false);
  SetExtraFlag(false);
}

ZParameterLock::EntryList ZParameterLock::LoadEntries(const ZXMLStoreContext& context) const {
  NameResolver resolve;
  {
    ZScopedLock hold(lock_);
    resolve = resolve_;
  }
  // Built apart and without the list lock: the lookups take the table lock, and a
  // damaged element leaves the current list in place.
  EntryList loaded;
  const ZString element(kEntryElement);
  for (ZXMLNode* child = context.node->GetFirstChild(); child; child = child->GetNext()) {
    if (!ZXMLNode::SameName(child->GetName(), element)) continue;
    auto entry = std::make_unique<Entry>();
    entry->Store(context.ForChild(child), resolve);
    loaded.push_back(std::move(entry));
  }
  return loaded;
}

void ZParameterLock::StoreTargets(const ZXMLStoreContext& context) {
  if (context.IsLoading()) {
    EntryList loaded = LoadEntries(context);
    ZScopedLock hold(lock_);
    entries_.swap(loaded);
    SetSuspended(false);
    return;
  }
  ZScopedLock hold(lock_);
  for (const auto& entry : entries_) {
    ZXMLNode* child = ZXMLNode::NewPooled(ZString(kEntryElement));
    context.node->AppendChild(child);
    entry->Store(context.ForChild(child), resolve_);
  }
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
  EntryList loaded = LoadEntries(context);
  ZScopedLock hold(lock_);
  entries_.swap(loaded);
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

void ZParameterLock::RebindTargets() {
  std::vector<ZString> names;
  NameResolver resolve;
  {
    ZScopedLock hold(lock_);
    resolve = resolve_;
    for (const auto& entry : entries_) names.push_back(entry->parameterName);
  }
  // Looked up without the list lock (the lookups take the table lock); an entry that
  // changed meanwhile keeps its binding.
  std::vector<int32_t> indexes;
  for (const ZString& name : names) indexes.push_back(name.IsEmpty() || !resolve ? -1 : resolve(name));
  ZScopedLock hold(lock_);
  for (size_t i = 0; i < names.size() && i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    if (!(entry.parameterName == names[i])) continue;
    if (names[i].IsEmpty()) {
      entry.enabled = false;
      entry.targetIndex = 0;
    } else {
      entry.targetIndex = indexes[i];
    }
  }
}

ZParameterBase* ZParameterLock::Target(int32_t index) const {
  if (index < 0 || index >= plugin_.GetParameterCount()) return nullptr;
  return plugin_.ParameterTable().ParameterAt(index);
}

void ZParameterLock::Capture() {
  ZScopedLock hold(lock_);
  // Enabled is read once per outermost pair: switching it while a load runs must not
  // leave the pair unbalanced.
  if (nesting_ == 0) active_ = IsEnabled();
  if (!active_) return;
  if (nesting_ == 0) {
    for (const auto& entry : entries_) {
      const ZParameterBase* target = Target(entry->targetIndex);
      double v = target ? target->GetAutomationValue() : 0.0;
      v = std::min(v, entry->upperLimit);
      v = std::max(v, entry->lowerLimit);
      entry->value = v;
      entry->valueChanged = true;
    }
  }
  ++nesting_;
}

void ZParameterLock::Restore() {
  ZScopedLock hold(lock_);
  if (!active_ || nesting_ <= 0) return;
  // Counted down first, so a throwing change handler cannot leave the lock nested.
  const bool outermost = nesting_ == 1;
  --nesting_;
  if (!outermost) return;
  for (const auto& entry : entries_) {
    if (!entry->enabled) continue;
    ZParameterBase* target = Target(entry->targetIndex);
    if (!target) continue;
    if (target->SetValueNormalized(entry->value)) target->SetNormalized(entry->value);
  }
}

bool ZParameterLock::SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) {
  if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
  StoreTargets(ZXMLStoreContext{ZXMLStoreContext::kSave, &preset});
  return true;
}

bool ZParameterLock::LoadPreset(ZXMLNode& preset, ZControl*) {
  ZGuardVoid("LoadPreset", [&] {
    // Read before the plug-in's lock is taken: the name lookups take the table lock,
    // which comes first in the lock order.
    EntryList loaded = LoadEntries(ZXMLStoreContext{0, &preset});
    ZScopedLock plugin(plugin_.ParameterLock());
    ZScopedLock hold(lock_);
    entries_.swap(loaded);
    SetSuspended(false);
  });
  if (listLoaded_) listLoaded_();
  return true;
}
