/*
 * Implements the option selector's set-up, host position changes and storage. A host position
 * becomes an index in SetNormalizedQuiet, which reports whether the index moved, and
 * SetValueNormalized posts the change only then. Store and StoreAs both choose between option text
 * and index by the kStoreText bit and both save or load by the context, but Store builds its key
 * from the parameter's own name while StoreAs takes the caller's key.
 */
#include "plugin/parameters/ZParameterSelector.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLKeyedSave.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

void ZParameterSelector::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help,
                              int32_t index) {
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  // The value needs its options before this point, because Clamp limits the index to them. The
  // default keeps the index as given: with 4 options, index 7 selects 3 but leaves 7 as the
  // default.
  value_.GetStorage().Change(index);
  value_.Clamp();
  value_.SetDefault(index);
  // Keeps the top three bits and replaces the rest; 0x15 includes kStoreText, so a selector set up
  // here stores text.
  selectorOptions_ = uint8_t((selectorOptions_ & 0xE0) | 0x15);
}

bool ZParameterSelector::SetValueNormalized(double n) {
  if (!SetNormalizedQuiet(n)) return false;
  PostChange();
  return true;
}

bool ZParameterSelector::SetNormalizedQuiet(double n) {
  const int32_t index = value_.IndexFromNormalized(n);
  if (index == value_.Get()) return false;
  value_.Set(index);
  return true;
}

void ZParameterSelector::StoreAs(const ZXMLStoreContext& context, const ZString& key) {
  StoreAs(context, ZHashedString(key));
}

void ZParameterSelector::StoreAs(const ZXMLStoreContext& context, const ZHashedString& hashed) {
  ZXMLNode& node = *context.node;
  const bool textMode = (selectorOptions_ & kStoreText) != 0;
  if (context.IsSaving()) {
    SaveUnlessDefault(node, hashed, value_.Get() == value_.GetDefault(), [&](ZVariant& v) {
      if (textMode) v = ZVariant::FromString(value_.ToText());
      else v.SetInt32(value_.Get());
    });
    return;
  }
  int32_t index = value_.GetDefault();
  if (node.HasAttribute(hashed)) {
    // FindOption gives -1 for an unknown text, which LimitIndex below turns into 0.
    if (textMode) index = value_.FindOption(node.GetCachedAttribute().ToString());
    else index = node.GetCachedAttribute().GetInt32();
  }
  value_.Set(LimitIndex(index));
}

int32_t ZParameterSelector::LimitIndex(int32_t index) const {
  const int32_t count = value_.GetOptionCount();
  // With no options the count is 0, so any index from 0 up becomes -1 here and the next line lifts
  // it to 0.
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

void ZParameterSelector::Store(const ZXMLStoreContext& context, bool full) {
  if (!TakesPartInStore(context)) return;
  ZXMLNode& node = *context.node;
  const bool textMode = (selectorOptions_ & kStoreText) != 0;
  if (context.IsSaving()) {
    value_.Clamp();
    if (!full && value_.Get() == value_.GetDefault()) return;
    ZVariant stored;
    if (textMode) stored = ZVariant::FromString(value_.ToText());
    else stored.SetInt32(value_.Get());
    node.SetAttribute(ZHashedString(GetStoreName(true, full)), stored);
    return;
  }

  const bool hashForm = (context.flags & ZXMLStoreContext::kOption) != 0;
  const ZString name = GetStoreName(hashForm, full);
  int32_t index = value_.GetDefault();
  bool read = false;
  if (textMode) {
    // Older states keep the text under name + "Enum" and the index under the name.
    ZString textName = name;
    if (!hashForm) textName.Append("Enum");
    if (node.HasAttribute(ZHashedString(textName))) {
      index = value_.FindOption(node.GetCachedAttribute().ToString());
      read = true;
    } else if (hashForm) {
      // Marking the value as read skips the index lookup below, which in text mode serves the
      // older key form alone.
      read = true;  // missing: the default index
    }
  }
  if (!read) {
    if (node.HasAttribute(ZHashedString(name))) index = node.GetCachedAttribute().GetInt32();
    index = LimitIndex(index);
  }
  value_.Set(index);
}
