// ZXMLKeyedSave.h
//
// The saving half of keyed stores (parameters, point arrays):
// the attribute holds the value unless the value is at its default,
// when an attribute left by an earlier save goes instead, so a node saved over never
// keeps a stale value.
//
//   SaveUnlessDefault(node, key, IsOn() == fallback, [&](ZVariant& v) { v.SetBool(IsOn()); });
#pragma once

#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <utility>

// `fill` sets the attribute's value; it runs only when the attribute is written.
template <class Fill>
void SaveUnlessDefault(ZXMLNode& node, const ZHashedString& key, bool atDefault, Fill fill) {
  if (atDefault) {
    node.RemoveAttribute(key);
    return;
  }
  ZVariant value;
  fill(value);
  node.SetAttribute(key, std::move(value));
}
