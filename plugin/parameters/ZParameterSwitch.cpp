/*
 * Sets up an on/off switch and stores its state under a caller's key. StoreValue saves the state
 * unless it equals the fallback, and passes loading on to LoadValue, which callers can also use
 * with an attribute they found themselves.
 */
#include "plugin/parameters/ZParameterSwitch.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLKeyedSave.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

void ZParameterSwitch::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, bool on,
                            int32_t mode, bool flag) {
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  StartState(on);
  switchOptions_ = uint8_t((switchOptions_ & 0xF0) | 0x8 | (flag ? 0x1 : 0x4));
  switchMode_ = mode;
}

void ZParameterSwitch::StoreValue(const ZXMLStoreContext& context, const ZHashedString& key, bool fallback) {
  ZXMLNode& node = *context.node;
  if (context.IsSaving()) {
    SaveUnlessDefault(node, key, IsOn() == fallback, [&](ZVariant& v) { v.SetBool(IsOn()); });
    return;
  }
  // A null pointer stands for a missing key and makes LoadValue take the fallback.
  LoadValue(node.HasAttribute(key) ? &node.GetCachedAttribute() : nullptr, fallback);
}

void ZParameterSwitch::LoadValue(const ZVariant* stored, bool fallback) {
  GetState().Write(stored ? stored->GetBool() : fallback);
}
