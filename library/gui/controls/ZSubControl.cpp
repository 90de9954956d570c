#include "library/gui/controls/ZSubControl.h"

#include "library/core/string/ZHashedString.h"
#include "library/io/xml/ZXMLNode.h"

bool ZSubControl::SaveState(ZXMLNode& node) {
  if (!keepsState || id.IsEmpty()) return false;
  ZVariant v;
  v.SetBool(state != 0);
  node.SetAttribute(ZHashedString(id), v);
  return true;
}

void ZSubControl::LoadState(ZXMLNode& node) {
  if (!keepsState || id.IsEmpty()) return;
  int32_t value = state;
  if (node.HasAttribute(ZHashedString(id))) value = node.GetCachedAttribute().GetInt32();
  loaded = true;
  if (value != state) state = uint8_t(value);
}
