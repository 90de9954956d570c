// ZStyleRectangle.h
//
// The rectangle of an element state: its natural size, the picture opacity, and a plain or
// gradient fill with an outline of a corner kind, inset and shifted inside the element's
// area, plus the rule by which content drawn over the state is inverted (0 never, 1
// always, 2 like the parent, 3 by the brightness of the fill).
//
//   ZStyleRectangle r;
//   ZStyleRectangle::Load(r, node, style, element.states[0].rect);
//
// A plain value; reading never throws on attribute texts.
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZStyle;
class ZXMLNode;

struct ZStyleRectangle {
  enum : int32_t { kNotInverted = 0, kInverted = 1, kByParent = 2, kAutomatic = 3 };

  int32_t width = 0;
  int32_t height = 0;
  uint8_t minimalSizeByCorners = 0;
  int32_t cornerSize = 0;
  int32_t lineWidth = 1;
  int32_t op = 1;
  uint8_t alpha = 255;
  ZColor color;
  ZColor rectangleColor;
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t gradient = 16;
  int32_t gradientType = 2;
  int32_t cornerType = 1;
  int32_t inversion = kAutomatic;

  // Every field the node does not give is copied from `defaults` (which may be target).
  // With the style's InvertColors, colours the node gives are value-inverted; inherited
  // ones already are.
  static void Load(ZStyleRectangle& target, ZXMLNode& node, const ZStyle& style, const ZStyleRectangle& defaults);
  // Enumeration attributes: missing gives fallback, an empty or unknown name the fixed
  // value (gradient 2, corner 1, inversion 3).
  static int32_t ReadGradientType(ZXMLNode& node, int32_t fallback);
  static int32_t ReadCornerType(ZXMLNode& node, int32_t fallback);
  static int32_t ReadInversionMode(ZXMLNode& node, int32_t fallback);
};
