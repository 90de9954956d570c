// ZStyleColorization.h
//
// How an element state recolours its pictures and its rectangle: by the style's five main
// colours (a weight 0-255 each, for pictures and for the rectangle apart), and by the
// control's own colorize colour (a strength for each), with the saturation and brightness
// switches and the algorithm ("Full brightness", "Linear brightness", "Brightness only
// saturated") of the colour's colorize operation.
//
//   ZStyleColorization c;
//   c.Load(node, style, defaults, "label");     // "labelchangecolortomain0" ...
//   ZColor tinted = c.ApplyMainColors(colour, style, false);
//
// A plain value.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZStyle;
class ZXMLNode;

struct ZStyleColorization {
  uint8_t toMain[5] = {};
  uint8_t rectToMain[5] = {};
  int32_t byColorize = 0;
  int32_t rectByColorize = 0;
  // The main colours' saturation switch, and the control colorize colour's.
  uint8_t withSaturation = 1;
  uint8_t colorizeWithSaturation = 1;
  uint8_t withBrightness = 1;
  int32_t algorithm = 0;

  void Load(ZXMLNode& node, const ZStyle& style, const ZStyleColorization& defaults, const ZString& prefix);
  // An algorithm name: a present attribute's text (empty or unknown: 0), else fallback.
  static int32_t ReadAlgorithm(ZXMLNode& node, const ZString& key, int32_t fallback);
  // c recoloured by main colour 0, then 1 ... 4, each at its weight (rectangle weights
  // with `rectangle`).
  ZColor ApplyMainColors(ZColor c, const ZStyle& style, bool rectangle) const;
};
