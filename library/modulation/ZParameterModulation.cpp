#include "library/modulation/ZParameterModulation.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/modulation/ZModulationSourceList.h"

#include <cmath>

namespace {

constexpr double kDriftThreshold = 1e-8;
const char* const kDomainNames[] = {"Off", "Linear frequency"};
const char* const kOperationNames[] = {"Mul", "Add", "Sub", "Max", "Min"};

int32_t LimitCount(int32_t count) { return count < 0 ? 0 : count > 4 ? 4 : count; }

double Limit(double x, double fallback, double lo, double hi) {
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

// A stored curve travels as a copy of its element: saved into `child`, or read from it.
void KeepCurve(ZXMLNode*& held, ZXMLNode& child, bool saving) {
  if (saving) {
    if (!held) return;
    const ZString name = child.GetName();
    child.Assign(*held);
    child.SetName(name);
    return;
  }
  if (!held) held = new ZXMLNode;
  held->Assign(child);
}

void DropCurve(ZXMLNode*& held) {
  delete held;
  held = nullptr;
}

} // namespace

ZModulationSource::~ZModulationSource() { delete curve; }

void ZModulationSource::Reset() {
  sourceIndex = -1;
  invert = false;
  operation = kMul;
  amount = 1.0;
  transformationEnabled = false;
  DropCurve(curve);
}

ZParameterModulation::ZParameterModulation(ZModulationSourceList* sources) : sourceList_(sources) {}

ZParameterModulation::~ZParameterModulation() { delete transformation_; }

void ZParameterModulation::SetSlotCount(int32_t count) { slotCount_ = LimitCount(count); }

void ZParameterModulation::SetChainLength(int32_t slot, int32_t length) { chainLength_[slot] = LimitCount(length); }

void ZParameterModulation::SetDepth(double depth) { depth_ = Limit(depth, 0.0, -1.0, 1.0); }

void ZParameterModulation::SetDrift(double drift) { drift_ = Limit(drift, driftDefault_, 0.0, 1.0); }

void ZParameterModulation::SetDriftDefault(double drift) {
  driftDefault_ = Limit(drift, 0.0, 0.0, 1.0);
  drift_ = driftDefault_;
}

bool ZParameterModulation::IsDriftActive() const {
  if (!sourceList_ || !sourceList_->IsDriftAllowed() || sourceList_->IsDriftSuppressed()) return false;
  return drift_ > kDriftThreshold;
}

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

bool ZParameterModulation::IsActive() const { return IsDriftActive() || (enabled_ && !IsIdle()); }

void ZParameterModulation::Store(const ZXMLStoreContext& c) {
  static ZStringSwitch<2> domains(kDomainNames);
  ZXMLNode& node = *c.node;
  c.Store("Enabled", enabled_, true);
  c.Store("Circular", circular_);
  if (c.IsSaving()) {
    if (domain_ != kDomainOff) node.SetAttribute("Domain", ZVariant::FromString(kDomainNames[kDomainLinearFrequency]));
  } else {
    ZString text;
    node.GetAttributeString(text, "Domain", ZString());
    domain_ = domains.Find(text) == kDomainLinearFrequency ? kDomainLinearFrequency : kDomainOff;
  }
  StoreLimited(c, "Depth", depth_, 0.0, -1.0, 1.0);
  StoreLimited(c, "Analog", drift_, driftDefault_, 0.0, 1.0);
  c.StoreUnlessDefault("Count", slotCount_, 0);
  slotCount_ = LimitCount(slotCount_);
  for (int32_t slot = 0; slot < slotCount_; ++slot) StoreSlot(c, slot);

  c.Store("TransformationEnabled", transformationEnabled_);
  if (transformationEnabled_) {
    ZXMLStoreContext child = c.OpenChild("Transformation");
    KeepCurve(transformation_, *child.node, c.IsSaving());
    ZXMLStoreContext::CloseChild(child);
  } else if (c.IsLoading()) {
    DropCurve(transformation_);
  }
  if (c.IsLoading()) ResetUnusedSources();
}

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
      const ZString name = sourceList_ ? sourceList_->GetSourceName(source.sourceIndex) : ZString();
      slotNode->SetAttribute(srcKey, ZVariant::FromString(name));
    } else {
      ZString name;
      slotNode->GetAttributeString(name, srcKey, ZString("Env 1"));
      const int32_t index = sourceList_ ? sourceList_->FindByName(name) : -1;
      // A name that is not in the list selects the first source.
      source.sourceIndex = index >= 1 ? index : 0;
    }
    StoreSourceCurve(*slotNode, source, k, saving);
    StoreLimited(sc, Indexed("x", k), source.amount, 1.0, AmountMinimum(k), 1.0);

    const ZHashedString opKey(Indexed("op", k));
    if (saving) {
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
    for (int32_t k = chainLength_[slot]; k < kChainLength; ++k) sources_[slot][k].Reset();
  }
}

void ZParameterModulation::StoreSourceCurve(ZXMLNode& slotNode, ZModulationSource& source, int32_t index,
                                            bool saving) {
  const ZString name = Indexed("Transformation", index);
  if (saving) {
    // The one "Enabled" of a slot says whether its sources' curves apply.
    if (!source.curve) return;
    ZXMLNode* child = slotNode.GetOrAddSubItem(name);
    if (source.transformationEnabled) {
      ZVariant on;
      on.SetBool(true);
      slotNode.SetAttribute("Enabled", on);
    }
    KeepCurve(source.curve, *child, true);
    return;
  }
  if (!slotNode.HasSubItem(name)) {
    source.transformationEnabled = false;
    DropCurve(source.curve);
    return;
  }
  ZXMLNode* child = slotNode.GetCachedSubItem();
  source.transformationEnabled = slotNode.HasAttribute("Enabled") && slotNode.GetCachedAttribute().GetBool();
  KeepCurve(source.curve, *child, false);
}

void ZParameterModulation::ResetUnusedSources() {
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    if (slot >= slotCount_) chainLength_[slot] = 0;
    for (int32_t k = chainLength_[slot]; k < kChainLength; ++k) sources_[slot][k].Reset();
  }
}

void ZParameterModulation::ApplyToFloatBlock(ZModulationVoice*, float*, int32_t) {}

void ZParameterModulation::ApplyToBlock(ZModulationVoice*, double*, int32_t) {}

double ZParameterModulation::GetBlockAmount(ZModulationVoice*) const { return 0.0; }
