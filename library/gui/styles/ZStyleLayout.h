// ZStyleLayout.h
//
// The block that starts every element state and every picture layer: its colorization,
// the least size for which a layer is chosen, the unstretched corners of nine-part
// drawing, the oversampling of its pictures and the fill modes of edges and centre
// (0 "Stretch", 1 "HPattern", 2 "VPattern", 3 "Pattern", 4 "Disabled").
//
//   layout.Load(node, style, state.layout);
//
// A plain value.
#pragma once

#include "library/gui/styles/ZStyleColorization.h"

#include <cstdint>

struct ZStyleLayout {
  ZStyleColorization colorization;
  int32_t minw = 0;
  int32_t minh = 0;
  int32_t hcorner = 0;
  int32_t vcorner = 0;
  int32_t oversampling = 1;
  uint8_t hfill = 0;
  uint8_t vfill = 0;
  uint8_t fill = 0;

  // "Oversampling" is never inherited: missing, it is 1.
  void Load(ZXMLNode& node, const ZStyle& style, const ZStyleLayout& defaults);
  // A fill mode name: missing or empty keeps fallback, unknown gives 0.
  static uint8_t ReadFillMode(ZXMLNode& node, const char* key, uint8_t fallback);
};
