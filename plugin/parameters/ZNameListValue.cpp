/*
 * Keeps an index into a shared name list and turns names into indices through IndexOf, which
 * FromText and LoadAttributes share. Indices go into the storage unclamped, so LoadAttributes
 * clamps at the end.
 */
#include "plugin/parameters/ZNameListValue.h"

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

ZNameListValue::ZNameListValue(ZGUINameLists::Kind kind) : list_(ZGUINameLists::Get(kind)) {
  SetOptionCount(list_.count);
  SetDefault(list_.defaultIndex);
}

int32_t ZNameListValue::IndexOf(const ZString& text) const {
  if (text.IsEmpty()) return list_.defaultIndex;
  int32_t index = list_.Find(text);
  return index < 0 ? list_.defaultIndex : index;
}

bool ZNameListValue::FromText(const ZString& text) {
  const int32_t before = Get();
  GetStorage().Change(IndexOf(text));
  return Get() != before;
}

bool ZNameListValue::SetItem(int32_t i) {
  const int32_t before = Get();
  GetStorage().Change(i);
  return Get() != before;
}

void ZNameListValue::LoadAttributes(ZXMLNode& node) {
  ZValueBase::LoadAttributes(node);
  const bool hasDefault = node.HasAttribute("default");
  if (hasDefault) {
    // GetCachedAttribute refers to the attribute HasAttribute has just found, so it is read before
    // the next lookup.
    const int32_t index = IndexOf(node.GetCachedAttribute().ToString());
    SetDefault(index);
    GetStorage().Change(index);
  }
  if (node.HasAttribute("value")) {
    const int32_t index = IndexOf(node.GetCachedAttribute().ToString());
    GetStorage().Change(index);
    // A given default wins: "bold" with value "italic" keeps default 1 and index 2, while "italic"
    // alone sets both to 2.
    if (!hasDefault) SetDefault(index);
  }
  Clamp();
}

ZContentRef ZNameListValue::GetItemContent(int32_t i) const {
  ZContentRef content;
  content.FromText(list_.Name(i), kContentFlags);
  return content;
}
