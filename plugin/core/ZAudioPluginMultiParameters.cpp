// The multiparameters' per-block work in the plug-in's block path (the run flags of the
// modulation check, then the meters' read-back and the glides and transitions) and their
// part of the plug-in's state.
#include "plugin/core/ZAudioPlugin.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/core/ZStoreNumberedItems.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <cmath>
#include <vector>

void ZAudioPlugin::CheckMultiParameters() {
  RunMultiParameterTransitions = false;
  RunMultiParameterMeters = false;
  if (!MultiParametersTimed.load(std::memory_order_acquire)) return;
  for (const auto& multi : multiParameters_) {
    if (multi->CheckTransition()) {
      RunMultiParameterTransitions = true;
      RunMultiParameterMeters = true;
    }
    if (multi->Mode.load(std::memory_order_relaxed) == ZMultiParameter::kMeter) RunMultiParameterMeters = true;
  }
}

void ZAudioPlugin::ProcessMultiParameters(int32_t length) {
  CheckMultiParameters();
  if (RunMultiParameterMeters) {
    for (const auto& multi : multiParameters_) multi->ProcessMeter(length);
  }
  if (RunMultiParameterTransitions) {
    for (const auto& multi : multiParameters_) multi->ProcessBlock(length);
  }
}

// ---- State -------------------------------------------------------------------------------

namespace {

// Half a unit in the tenth digit of a snapshot, and some.
constexpr double kSnapshotTolerance = 1e-10;

} // namespace

void ZAudioPlugin::StoreMultiParameters(const ZXMLStoreContext& context, int32_t pass) {
  const int32_t count = int32_t(multiParameters_.size());
  if (count == 0) return;
  std::vector<ZMultiParameter*> items;
  items.reserve(size_t(count));
  for (const auto& multi : multiParameters_) items.push_back(multi.get());

  // Saving writes only what is in use; dependants count as use, so they are brought up to
  // date with the links first and a save never depends on the last load.
  if (context.IsSaving() && pass == 0) RebuildMultiParameterDependants();

  const ZString element("MultiParameters");
  // A load reads the tree as it is: a missing element loads as an empty one.
  ZXMLNode none(element);
  ZXMLNode* node = context.IsSaving() ? context.node->GetOrAddSubItem(element) : context.node->FindSubItem(element);
  if (!node) node = &none;
  const ZXMLStoreContext sub = context.ForChild(node);
  const auto used = [](ZMultiParameter& m) { return m.IsUsed(); };
  const auto reset = [](ZMultiParameter& m) { m.Reset(); };

  if (pass == 0) {
    StoreNumberedItems(
        sub, items.data(), count, "MultiParameter",
        [](ZMultiParameter& m, const ZXMLStoreContext& c) { m.StoreDefinition(c); }, used, reset);
    return;
  }
  const bool preset = context.InPresetTree();
  StoreNumberedItems(
      sub, items.data(), count, "MultiParameter",
      [preset](ZMultiParameter& m, const ZXMLStoreContext& c) {
        m.StoreTargets(c);
        if (c.IsSaving()) {
          m.StoreValueSnapshot(*c.node, preset);
          return;
        }
        // Without a snapshot (older states) the definition's "Value" stays.
        const ZHashedString key(ZString::Int(m.GetNumber() + 1));
        if (!c.node->HasAttribute(key)) return;
        // The snapshot keeps ten digits, the definition the whole value: when they
        // agree the whole value is applied, so a state loads and saves unchanged.
        double v = c.node->GetCachedAttribute().GetDouble();
        const ZValue& value = m.Value.Value();
        const double exact = value.ValueToNormalized(value.Get());
        if (std::fabs(v - exact) < kSnapshotTolerance) v = exact;
        ZXMLNode snapshot(c.node->GetName());
        ZVariant position;
        position.SetDouble(v);
        snapshot.SetAttribute(key, position);
        m.LoadValueSnapshot(snapshot, nullptr, preset);
      },
      used, reset);
  if (context.IsSaving() && node->GetChildCount() == 0 && node->GetAttributeCount() == 0) node->Delete();
  RebuildMultiParameterDependants();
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
