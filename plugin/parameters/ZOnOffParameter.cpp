/*
 * Holds a switch state and moves it between positions, texts and XML attributes.
 * SetValueNormalized builds on SetNormalizedQuiet and announces only real changes; SetOn and
 * loading write the state without posting.
 */
#include "plugin/parameters/ZOnOffParameter.h"

#include "library/core/string/ZTextCompare.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZPresetObject.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

ZOnOffParameter::~ZOnOffParameter() { delete ownedObject_; }

bool ZOnOffParameter::SetOn(bool on) {
  const bool changed = on != state_.Get();
  // Written even when equal, so the storage's changed flag is set either way.
  state_.Write(on);
  return changed;
}

bool ZOnOffParameter::SetValueNormalized(double n) {
  if (!SetNormalizedQuiet(n)) return false;
  // The state is already written here, so receivers of the change read the new value.
  PostChange();
  StateChanged();
  return true;
}

bool ZOnOffParameter::SetNormalizedQuiet(double n) {
  const bool on = n >= 0.5;
  if (on == state_.Get()) return false;
  state_.Write(on);
  return true;
}

ZString ZOnOffParameter::GetText() const { return ZString(state_.Get() ? "On" : "Off"); }

ZString ZOnOffParameter::NormalizedToText(double n) const { return ZString(n < 0.5 ? "Off" : "On"); }

double ZOnOffParameter::TextToNormalized(const ZString& text) const {
  // A switch reads its own display texts back: "Off" is off as well as "0".
  if (CompareTextNoCase(text, ZString("0")) == 0 || CompareTextNoCase(text, ZString("Off")) == 0) return 0.0;
  return 1.0;
}

void ZOnOffParameter::SetOwnedObject(ZPresetObject* object) {
  // Attaching the same object again must not delete it, or the pointer kept would dangle.
  if (object == ownedObject_) return;
  delete ownedObject_;
  ownedObject_ = object;
}

void ZOnOffParameter::StoreState(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  if (context.IsSaving()) {
    if (!full && state_.Get() == default_) return;
    ZVariant flag;
    flag.SetBool(state_.Get());
    context.node->SetAttribute(ZHashedString(GetStoreName(true, full)), flag);
    return;
  }
  // Saving uses the "#" name; loading does so only with kOption, and otherwise looks for the older
  // "parameter" name.
  const ZHashedString key(GetStoreName((context.flags & ZXMLStoreContext::kOption) != 0, full));
  const bool on = context.node->HasAttribute(key) ? context.node->GetCachedAttribute().GetInt32() != 0 : default_;
  state_.Write(on);
}
