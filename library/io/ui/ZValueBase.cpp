#include "library/io/ui/ZValueBase.h"

#include "library/core/string/ZHashedString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

namespace {
constexpr int32_t kOwned = 2;
}

ZValueBase::ZValueBase() : id_("value") {}

ZValueBase::~ZValueBase() { ReleaseAttached(); }

ZString ZValueBase::GetText() const { return ZString(); }

void ZValueBase::SetText(const ZString&) {}

bool ZValueBase::IsDefault() const { return false; }

void ZValueBase::Store(const ZXMLStoreContext& context) {
  const ZHashedString key(id_);
  if (context.IsSaving()) {
    if (!IsDefault()) context.node->SetAttribute(key, ZVariant::FromString(GetText()));
    return;
  }
  if (!context.node->HasAttribute(key)) {
    ResetToDefault();
    return;
  }
  SetText(context.node->GetCachedAttribute().ToString());
}

void ZValueBase::LoadAttributes(ZXMLNode& node) {
  if (node.HasAttribute("id")) id_ = node.GetCachedAttribute().ToString();
}

ZContentRef ZValueBase::GetDisplayContent() const {
  ZContentRef content;
  content.FromText(GetDisplayText(), kContentFlags);
  return content;
}

void ZValueBase::OpenEditor(ZControl*) {}

bool ZValueBase::SetFromSeconds(double) { return false; }

void ZValueBase::CurveFromNormalizedBlock(double*, int32_t) const {}

void ZValueBase::CurveFromNormalizedBlockFloat(float*, int32_t) const {}

ZContentRef ZValueBase::NormalizedToContent(double n) const {
  ZContentRef content;
  content.FromText(NormalizedToText(n), kContentFlags);
  return content;
}

double ZValueBase::ItemPosition(int32_t i) const {
  const int32_t count = GetItemCount();
  return count < 2 ? 0.0 : double(i) / double(count - 1);
}

ZContentRef ZValueBase::GetItemContent(int32_t i) const { return NormalizedToContent(ItemPosition(i)); }

bool ZValueBase::SetItem(int32_t i) { return SetNormalized(ItemPosition(i)); }

void ZValueBase::AttachObject(ZPresetObject* object, bool owned) {
  if (object == attached_) {
    attachedKind_ = object && owned ? kOwned : 0;
    return;
  }
  ReleaseAttached();
  attached_ = object;
  attachedKind_ = object && owned ? kOwned : 0;
}

void ZValueBase::ReleaseAttached() {
  ZPresetObject* object = attached_;
  const bool owned = attachedKind_ == kOwned;
  attached_ = nullptr;
  attachedKind_ = 0;
  if (owned) delete object;
}
