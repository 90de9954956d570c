/*
 * Holds the modulation settings of one parameter: slots with chains of sources, depth, analog
 * drift and a transformation curve, plus optional curves per source. Setters and loading bring
 * numbers into range, because the counts serve as loop bounds over fixed arrays. Store runs the
 * same path for saving and loading, going through StoreSlot and StoreSourceCurve. After a load it
 * clears the unused stages and then builds the evaluators from the curves. Each curve shares a
 * lock with its evaluator, and that lock must outlive both.
 */
#include "library/modulation/ZParameterModulation.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZException.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationSourceList.h"
#include "library/modulation/ZPointArray.h"
#include "library/modulation/ZPointArrayEvaluator.h"

#include <cmath>
#include <memory>

namespace {

// Drift at or below this counts as switched off.
constexpr double kDriftThreshold = 1e-8;
const char* const kDomainNames[] = {"Off", "Linear frequency"};
// The position in this table is the operation number, and the text is what gets stored, so the
// order must match the operation constants.
const char* const kOperationNames[] = {"Mul", "Add", "Sub", "Max", "Min"};

int32_t LimitCount(int32_t count) { return count < 0 ? 0 : count > 4 ? 4 : count; }

double Limit(double x, double fallback, double lo, double hi) {
  // NaN fails both comparisons below and would pass through unchanged, so it is replaced first.
  if (std::isnan(x)) x = fallback;
  return x > hi ? hi : x < lo ? lo : x;
}

// A number stored under `key` unless within 1e-10 of its default; loaded numbers are
// limited to lo..hi, an unreadable one (NaN) taking the default.
void StoreLimited(const ZXMLStoreContext& c, const ZHashedString& key, double& field, double fallback, double lo,
                  double hi) {
  c.StoreUnlessDefault(key, field, fallback);
  if (c.IsLoading()) field = Limit(field, fallback, lo, hi);
}

ZString Indexed(const char* prefix, int32_t index) {
  ZString name(prefix);
  name.Append(ZString::Int(index));
  return name;
}

// A curve with the line from (0, 0) to (1, 1) over Y -1..1, guarded by `lock`.
void ResetLine(ZPointArray& curve, ZCriticalSection* lock) {
  curve.Lock = lock;
  curve.MinY = -1.0;
  curve.MaxY = 1.0;
  curve.SetLine(0.0, 1.0);
}

} // namespace

ZModulationSource::ZModulationSource() : lock(new ZCriticalSection) {}

// DeleteTransformation takes the lock, so the lock has to be deleted after it.
ZModulationSource::~ZModulationSource() {
  DeleteTransformation();
  delete lock;
}

// Curve and evaluator go under one hold of the lock, so another holder sees both or neither.
void ZModulationSource::DeleteTransformation() {
  ZScopedLock hold(*lock);
  delete prepared;
  prepared = nullptr;
  delete curve;
  curve = nullptr;
  brokenStamp = -1;
}

void ZModulationSource::Reset() {
  sourceIndex = -1;
  invert = false;
  operation = kMul;
  amount = 1.0;
  transformationEnabled = false;
  if (curve) DeleteTransformation();
}

// Allocation happens before the lock is taken, so only the two pointer assignments are guarded,
// and a failed allocation leaves the source unchanged. The evaluator stays unbuilt until
// PrepareCurve runs.
void ZModulationSource::CreateTransformation() {
  if (curve) return;
  auto points = std::make_unique<ZPointArray>();
  auto built = std::make_unique<ZPointArrayEvaluator>();
  ResetLine(*points, lock);
  ZScopedLock hold(*lock);
  curve = points.release();
  prepared = built.release();
}

void ZModulationSource::PrepareCurve() {
  ZScopedLock hold(*lock);
  if (!curve || !prepared) return;
  brokenStamp = -1;
  try {
    prepared->Build(*curve, false, false);
  } catch (const ZException&) {
    // A curve that cannot be built does not abort the caller; its change stamp is recorded
    // instead, and -1 means no failure.
    brokenStamp = curve->ChangeStamp;
  }
}

// The list is only referenced, not owned. The unique_ptrs hold the parts until the end, so an
// exception from Build leaks nothing.
ZParameterModulation::ZParameterModulation(ZModulationSourceList* sources) : sourceList_(sources) {
  auto lock = std::make_unique<ZCriticalSection>();
  auto points = std::make_unique<ZPointArray>();
  auto built = std::make_unique<ZPointArrayEvaluator>();
  ResetLine(*points, lock.get());
  built->Build(*points, false, true);
  lock_ = lock.release();
  transformation_ = points.release();
  prepared_ = built.release();
}

ZParameterModulation::~ZParameterModulation() {
  delete prepared_;
  delete transformation_;
  delete lock_;
}

void ZParameterModulation::SetSlotCount(int32_t count) { slotCount_ = LimitCount(count); }

// Only the length is limited; `slot` is used directly as an index and must be a valid slot.
void ZParameterModulation::SetChainLength(int32_t slot, int32_t length) { chainLength_[slot] = LimitCount(length); }

void ZParameterModulation::SetDepth(double depth) { depth_ = Limit(depth, 0.0, -1.0, 1.0); }

void ZParameterModulation::SetDrift(double drift) { drift_ = Limit(drift, driftDefault_, 0.0, 1.0); }

// Also overwrites the current drift, so a particular drift has to be set after this call. Store
// compares against this default, so a file needs the same default on loading as on saving.
void ZParameterModulation::SetDriftDefault(double drift) {
  driftDefault_ = Limit(drift, 0.0, 0.0, 1.0);
  drift_ = driftDefault_;
}

bool ZParameterModulation::IsDriftActive() const {
  if (!sourceList_ || !sourceList_->IsDriftAllowed() || sourceList_->IsDriftSuppressed()) return false;
  return drift_ > kDriftThreshold;
}

// Looks only at stages within the current counts. Without a source list, a stage that has a source
// index counts as unable to move anything.
bool ZParameterModulation::IsIdle() const {
  if (IsDriftActive()) return false;
  for (int32_t slot = 0; slot < slotCount_; ++slot) {
    for (int32_t k = 0; k < chainLength_[slot]; ++k) {
      const int32_t index = sources_[slot][k].sourceIndex;
      // A stage without a source still counts as modulating.
      if (index < 0) return false;
      if (sourceList_ && sourceList_->IsSourceActive(index)) return false;
    }
  }
  return true;
}

// Drift works even when `enabled_` is false; the switch governs only the slots.
bool ZParameterModulation::IsActive() const { return IsDriftActive() || (enabled_ && !IsIdle()); }

void ZParameterModulation::Store(const ZXMLStoreContext& c) {
  static ZStringSwitch<2> domains(kDomainNames);
  ZXMLNode& node = *c.node;
  c.Store("Enabled", enabled_, true);
  c.Store("Circular", circular_);
  if (c.IsSaving()) {
    // Only the non-default domain is written; on loading, any text other than "Linear frequency"
    // gives kDomainOff.
    if (domain_ != kDomainOff) node.SetAttribute("Domain", ZVariant::FromString(kDomainNames[kDomainLinearFrequency]));
  } else {
    ZString text;
    node.GetAttributeString(text, "Domain", ZString());
    domain_ = domains.Find(text) == kDomainLinearFrequency ? kDomainLinearFrequency : kDomainOff;
  }
  StoreLimited(c, "Depth", depth_, 0.0, -1.0, 1.0);
  StoreLimited(c, "Analog", drift_, driftDefault_, 0.0, 1.0);
  c.StoreUnlessDefault("Count", slotCount_, 0);
  // The count may come from a file and bounds the slot loop: 7 becomes 4, -2 becomes 0.
  slotCount_ = LimitCount(slotCount_);
  for (int32_t slot = 0; slot < slotCount_; ++slot) StoreSlot(c, slot);

  // The curve's points are stored only while the switch is on. Loading with it off puts the
  // straight line back, so no earlier curve remains.
  c.Store("TransformationEnabled", transformationEnabled_);
  if (transformationEnabled_) {
    ZXMLStoreContext child = c.OpenChild("Transformation");
    transformation_->Store(child, true);
    ZXMLStoreContext::CloseChild(child);
    // A curve without points is replaced by the line, so the evaluator is built from a usable
    // curve.
    if (transformation_->Count() == 0) {
      ZScopedLock hold(*lock_);
      transformation_->SetLine(0.0, 1.0);
    }
  } else if (c.IsLoading()) {
    ZScopedLock hold(*lock_);
    transformation_->SetLine(0.0, 1.0);
  }
  if (c.IsLoading()) {
    // Resetting first deletes the curves of dropped stages, so PrepareCurves does not build them.
    ResetUnusedSources();
    PrepareCurves();
  }
}

// The inner scope releases `lock_` before the sources take their own locks, so this method never
// holds both.
void ZParameterModulation::PrepareCurves() {
  {
    ZScopedLock hold(*lock_);
    brokenStamp_ = -1;
    try {
      prepared_->Build(*transformation_, false, false);
    } catch (const ZException&) {
      brokenStamp_ = transformation_->ChangeStamp;
    }
  }
  for (auto& slot : sources_) {
    for (ZModulationSource& source : slot) source.PrepareCurve();
  }
}

// Each slot is a child node and each stage a set of numbered attributes: stage 2 of slot 1 uses
// "src2", "x2", "op2" and "invert2" under "R1".
void ZParameterModulation::StoreSlot(const ZXMLStoreContext& c, int32_t slot) {
  static ZStringSwitch<5> operations(kOperationNames);
  const bool saving = c.IsSaving();
  ZXMLNode* slotNode = c.node->GetOrAddSubItem(Indexed("R", slot));
  const ZXMLStoreContext sc = c.ForChild(slotNode);
  sc.StoreUnlessDefault("Count", chainLength_[slot], 0);
  chainLength_[slot] = LimitCount(chainLength_[slot]);
  sc.Store("UpAndDown", bipolar_[slot]);

  for (int32_t k = 0; k < chainLength_[slot]; ++k) {
    ZModulationSource& source = sources_[slot][k];
    const ZHashedString srcKey(Indexed("src", k));
    if (saving) {
      // The name is stored rather than the index, so a setting still finds its source after the
      // list is reordered.
      const ZString name = sourceList_ ? sourceList_->GetSourceName(source.sourceIndex) : ZString();
      slotNode->SetAttribute(srcKey, ZVariant::FromString(name));
    } else {
      ZString name;
      slotNode->GetAttributeString(name, srcKey, ZString("Env 1"));
      const int32_t index = sourceList_ ? sourceList_->FindByName(name) : -1;
      // A name that is not in the list selects the first source.
      source.sourceIndex = index >= 1 ? index : 0;
    }
    StoreSourceCurve(sc, source, k);
    StoreLimited(sc, Indexed("x", k), source.amount, 1.0, AmountMinimum(k), 1.0);

    const ZHashedString opKey(Indexed("op", k));
    if (saving) {
      // Operation 0, "Mul", is left out of the file; a text that is not found loads as kMul.
      if (source.operation > 0 && source.operation < 5)
        slotNode->SetAttribute(opKey, ZVariant::FromString(kOperationNames[source.operation]));
    } else {
      ZString name;
      slotNode->GetAttributeString(name, opKey, ZString());
      const int32_t op = operations.Find(name);
      source.operation = op < 0 ? ZModulationSource::kMul : op;
    }
    sc.Store(Indexed("invert", k), source.invert);
  }
  if (!saving) {
    // Stages past the loaded length lose their old settings and curves; saving leaves them
    // untouched.
    for (int32_t k = chainLength_[slot]; k < kChainLength; ++k) sources_[slot][k].Reset();
  }
}

void ZParameterModulation::StoreSourceCurve(const ZXMLStoreContext& sc, ZModulationSource& source, int32_t index) {
  ZXMLNode& slotNode = *sc.node;
  const ZString name = Indexed("Transformation", index);
  if (sc.IsSaving()) {
    // The one "Enabled" of a slot says whether its sources' curves apply.
    if (!source.curve) return;
    ZScopedLock hold(*source.lock, true, false);
    ZXMLNode* child = slotNode.GetOrAddSubItem(name);
    if (source.transformationEnabled) {
      ZVariant on;
      on.SetBool(true);
      // The attribute sits on the slot node, so one source with its curve switched on enables, at
      // loading, every source of the slot that has a stored curve.
      slotNode.SetAttribute("Enabled", on);
    }
    source.curve->Store(sc.ForChild(child), true);
    return;
  }
  // Without a stored curve the source must drop the one it had, or the old shape would survive the
  // load.
  if (!slotNode.HasSubItem(name)) {
    source.transformationEnabled = false;
    source.DeleteTransformation();
    return;
  }
  // The cached getters take no name and rely on the Has call just before them, so no other lookup
  // may come between.
  ZXMLNode* child = slotNode.GetCachedSubItem();
  source.transformationEnabled = slotNode.HasAttribute("Enabled") && slotNode.GetCachedAttribute().GetBool();
  // Keeps an existing curve object and refills it below; PrepareCurves rebuilds the evaluator
  // afterwards.
  source.CreateTransformation();
  ZScopedLock hold(*source.lock);
  source.curve->Store(sc.ForChild(child), true);
}

void ZParameterModulation::ResetUnusedSources() {
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    // StoreSlot never visits these slots on loading, so their old lengths would remain. With
    // `slotCount_` 1, slot 1 and those after it get length 0 and the inner loop resets all their
    // stages.
    if (slot >= slotCount_) chainLength_[slot] = 0;
    for (int32_t k = chainLength_[slot]; k < kChainLength; ++k) sources_[slot][k].Reset();
  }
}
