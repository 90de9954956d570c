// ZStyleAttributes.h
//
// The lenient attribute reads of style definitions and settings: a missing attribute gives
// the fallback, a present one is converted as the variant converts it (texts parsed).
//
//   int32_t height = ZStyleAttributes::Int(node, "captionheight", 0);
//   float alpha = ZStyleAttributes::Float(colors, "disabledalpha", 1.0f);
//
// Reads remember the attribute in the node's cache (ZXMLNode::HasAttribute).
#pragma once

#include "library/core/string/ZHashedString.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cstdint>

struct ZStyleAttributes {
  static int32_t Int(ZXMLNode& node, const ZHashedString& key, int32_t fallback) {
    return node.HasAttribute(key) ? node.GetCachedAttribute().GetInt32() : fallback;
  }
  static float Float(ZXMLNode& node, const ZHashedString& key, float fallback) {
    return node.HasAttribute(key) ? node.GetCachedAttribute().GetFloat() : fallback;
  }
  static double Double(ZXMLNode& node, const ZHashedString& key, double fallback) {
    return node.HasAttribute(key) ? node.GetCachedAttribute().GetDouble() : fallback;
  }
  // Integer switches count by their low 8 bits.
  static bool Flag(ZXMLNode& node, const ZHashedString& key, bool fallback) {
    return node.HasAttribute(key) ? (node.GetCachedAttribute().GetInt32() & 0xFF) != 0 : fallback;
  }
};
