// The multiparameters' per-block work in the plug-in's block path (the run flags of the
// modulation check, then the meters' read-back and the glides and transitions) and their
// part of the plug-in's state.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <cmath>
#include <memory>
#include <vector>

void ZAudioPlugin::CheckMultiParameters() {
  RunMultiParameterTransitions = false;
  RunMultiParameterMeters = false;
  FollowedMeterCount = 0;
  FollowedMetersOverflow = false;
  // Updates waiting for a free lock run in this pass; one that finds a lock busy again
  // asks anew.
  const bool retry = MultiParametersRetry.load(std::memory_order_acquire) &&
                     MultiParametersRetry.exchange(false, std::memory_order_acq_rel);
  if (!MultiParametersTimed.load(std::memory_order_acquire) && !retry) return;
  const size_t count = multiParameters_.size();
  for (size_t i = 0; i < count; ++i) {
    // Each multiparameter's runtime line is on a page of its own: the next one is asked
    // for while this one is worked on.
    if (i + 1 < count) __builtin_prefetch(&multiParameters_[i + 1]->Mode);
    ZMultiParameter* multi = multiParameters_[i].get();
    if (multi->CheckTransition()) {
      RunMultiParameterTransitions = true;
      RunMultiParameterMeters = true;
    }
    if (multi->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kMeter) {
      RunMultiParameterMeters = true;
      const ZParameterBase* target = multi->FollowedTarget();
      if (target && FollowedMeterCount < kFollowedMeters) FollowedMeters[FollowedMeterCount++] = target;
      else if (target) FollowedMetersOverflow = true;
    }
  }
}

bool ZAudioPlugin::TryMultiParameterList() {
  if (multiParameterListTries_.Skip(*this)) return false;
  if (multiParameterListLock_.Lock(false, true, false)) return true;
  // A failure between calls (a host change on the audio thread) would otherwise hold for
  // the coming call.
  if (InHostCall() || InBlockOnThisThread()) multiParameterListTries_.Failed();
  return false;
}

void ZAudioPlugin::ProcessTimedMultiParameters(int32_t length) {
  CheckMultiParameters();
  if (!RunMultiParameterMeters && !RunMultiParameterTransitions) return;
  // One try for all lists: while an editor changes one (or a save reads them), the call's
  // sub-blocks leave every multiparameter's targets (and meters) as they are; glides keep
  // moving, and the next call maps them.
  const bool held = TryMultiParameterList();
  struct Release {
    ZCriticalSection* lock;
    ~Release() {
      if (lock) lock->Unlock(true);
    }
  } release{held ? &multiParameterListLock_ : nullptr};
  if (RunMultiParameterMeters && held) {
    for (const auto& multi : multiParameters_) {
      if (multi->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kMeter) multi->ProcessMeterHeld(length);
    }
  }
  if (RunMultiParameterTransitions) {
    const size_t count = multiParameters_.size();
    for (size_t i = 0; i < count; ++i) {
      if (i + 1 < count) multiParameters_[i + 1]->PrefetchBlockState();
      multiParameters_[i]->ProcessBlockHeld(length, held);
    }
  }
}

// ---- State -------------------------------------------------------------------------------

namespace {

// Element names, built once.
constinit const ZString kNumberedPrefix("MultiParameter");
constinit const ZString kMultiParametersElement("MultiParameters");

// Half a unit in the tenth digit of a snapshot, and some.
constexpr double kSnapshotTolerance = 1e-10;

// The children "MultiParameter" + index of `node` by index, found in one pass: the first
// child in document order whose name matches (without regard to case and accents), as a
// lookup by name finds it, without a name comparison per child and index.
std::vector<ZXMLNode*> NumberedChildren(const ZXMLNode& node, const ZString& prefix, int32_t count) {
  std::vector<ZXMLNode*> found(size_t(count), nullptr);
  const int32_t length = prefix.Length();
  for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    const ZString& name = child->GetName();
    if (name.Length() <= length) continue;
    // The names as written first: the case-folding compare only for the others.
    int32_t same = 0;
    while (same < length && name.At(same) == prefix.At(same)) ++same;
    if (same < length && CompareTextNoCase(name, 0, prefix, 0, length) != 0) continue;
    // Decimal without sign or leading zeros, as the names are written.
    int64_t index = 0;
    bool digits = name.Length() - length <= 9 && !(name.At(length) == u'0' && name.Length() - length > 1);
    for (int32_t i = length; digits && i < name.Length(); ++i) {
      const char16_t c = name.At(i);
      digits = c >= u'0' && c <= u'9';
      index = index * 10 + (c - u'0');
    }
    if (digits) {
      if (index < count && !found[size_t(index)]) found[size_t(index)] = child;
      continue;
    }
    // Other characters that still match a written name (letters that fold to digits).
    for (int32_t i = 0; i < count; ++i) {
      if (found[size_t(i)]) continue;
      ZString numbered(prefix);
      numbered.Append(ZString::Int(i));
      if (ZXMLNode::SameName(name, numbered)) {
        found[size_t(i)] = child;
        break;
      }
    }
  }
  return found;
}

// StoreNumberedItems over the multiparameters, with the children found in one pass.
template <class Store>
void StoreNumbered(const ZXMLStoreContext& parent, const std::vector<std::unique_ptr<ZMultiParameter>>& items,
                   Store&& store) {
  const ZString& prefix = kNumberedPrefix;
  const int32_t count = int32_t(items.size());
  std::vector<ZXMLNode*> children = NumberedChildren(*parent.node, prefix, count);
  for (int32_t i = 0; i < count; ++i) {
    ZMultiParameter& item = *items[size_t(i)];
    ZXMLNode* child = children[size_t(i)];
    if (parent.IsSaving()) {
      if (!item.IsUsed()) continue;
      if (!child) {
        ZString name(prefix);
        name.Append(ZString::Int(i));
        child = ZXMLNode::NewPooled(name);
        parent.node->AppendChild(child);
      }
      store(item, ZXMLStoreContext{ZXMLStoreContext::kSave, child});
    } else if (child) {
      store(item, parent.ForChild(child));
    } else {
      item.Reset();
    }
  }
}

} // namespace

void ZAudioPlugin::StoreMultiParameters(const ZXMLStoreContext& context, int32_t pass) {
  if (multiParameters_.empty()) return;

  // Saving writes only what is in use; dependants count as use, so they are brought up to
  // date with the links first and a save never depends on the last load.
  if (context.IsSaving() && pass == 0) RebuildMultiParameterDependants();

  const ZString& element = kMultiParametersElement;
  // A load reads the tree as it is: a missing element loads as an empty one.
  ZXMLNode none(element);
  ZXMLNode* node = context.IsSaving() ? context.node->GetOrAddSubItem(element) : context.node->FindSubItem(element);
  if (!node) node = &none;
  const ZXMLStoreContext sub = context.ForChild(node);

  if (pass == 0) {
    StoreNumbered(sub, multiParameters_, [](ZMultiParameter& m, const ZXMLStoreContext& c) { m.StoreDefinition(c); });
    return;
  }
  const bool preset = context.InPresetTree();
  StoreNumbered(
      sub, multiParameters_, [preset](ZMultiParameter& m, const ZXMLStoreContext& c) {
        m.StoreTargets(c);
        if (c.IsSaving()) {
          m.StoreValueSnapshot(*c.node, preset);
          return;
        }
        // The snapshot keeps ten digits, the definition the whole value: when they
        // agree, or a state has no snapshot (older states), the definition's value is
        // applied, so a state loads and saves unchanged.
        const ZHashedString& key = m.GetSnapshotKey();
        const ZValue& value = m.Value.Value();
        const double exact = value.ValueToNormalized(value.Get());
        double v = c.node->HasAttribute(key) ? c.node->GetCachedAttribute().GetDouble() : exact;
        if (std::fabs(v - exact) < kSnapshotTolerance) v = exact;
        m.LoadValuePosition(&v, nullptr, preset);
      });
  if (context.IsSaving() && node->GetChildCount() == 0 && node->GetAttributeCount() == 0) node->Delete();
  RebuildMultiParameterDependants();
  if (context.IsLoading()) ZMultiParameter::CheckTimedWork(*this);
}

void ZAudioPlugin::RebuildMultiParameterDependants() {
  for (const auto& multi : multiParameters_) multi->ClearDependants();
  // Table, list, link: the order every lock user keeps.
  ZScopedLock table(TableLock());
  for (const auto& multi : multiParameters_) {
    ZScopedLock list(multi->GetListLock());
    for (int32_t i = 0; i < multi->GetLinkCount(); ++i) {
      ZTargetParameter* link = multi->GetLink(i);
      if (link->ParameterExpressionEnabled) link->RegisterDependencies(multi->GetNumber(), true);
    }
  }
}

// ---- The compact store's view --------------------------------------------------------------

int32_t ZAudioPlugin::GetCompactValueCount() { return int32_t(multiParameters_.size()); }

ZAudioPlugin::CompactValue ZAudioPlugin::GetCompactValue(int32_t i) {
  CompactValue c;
  const ZMultiParameter* m = GetMultiParameter(i);
  if (!m) return c;
  const ZValue& value = m->Value.Value();
  c.value = value.Get();
  c.min = value.GetMin();
  c.max = value.GetMax();
  c.mode = m->Mode.load();
  c.randomizer = m->Randomizer;
  c.storable = m->Storable;
  c.storableInPresets = m->StorableInPresets;
  c.controlsMPs = m->ControlsMPs;
  return c;
}

void ZAudioPlugin::ApplyCompactValue(int32_t i, double v) {
  if (ZMultiParameter* m = GetMultiParameter(i)) {
    m->Value.Write(v);
    m->ResetRuntime();
  }
}

void ZAudioPlugin::NotifyCompactValue(int32_t i) {
  if (ZMultiParameter* m = GetMultiParameter(i)) m->Value.Changed(true, false, true);
}

void ZAudioPlugin::UpdateCompactTargets(int32_t i) {
  if (ZMultiParameter* m = GetMultiParameter(i)) m->UpdateTargets(false, true);
}
