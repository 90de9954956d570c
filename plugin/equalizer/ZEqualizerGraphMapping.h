// ZEqualizerGraphMapping.h
//
// The value-to-pixel transform of an equaliser graph item: its own ranges onto the
// view's plot rectangle, following the view window on the axes its flags name (0x20 X,
// 0x40 Y). A plot without width or height, or a range or view without span, would give
// infinite or undefined pixel positions: such a geometry keeps the previous transform
// and marks the mapping invalid, and the item paints and hit-tests nothing until the
// next valid update.
//
//   ZEqualizerGraphMapping m;
//   m.Update(view, {1.30103, 4.30103, -24, 24}, 0x60);
//   if (m.Valid) px = m.Map.ToPixelX(3.0);
//
// Plain values; GUI thread.
#pragma once

#include "library/gui/editors/ZGraphItemMapping.h"

#include <cstdint>

class ZEqualizerGraphView;

struct ZEqualizerGraphMapping {
  // Returns Valid.
  bool Update(const ZEqualizerGraphView& view, const ZGraphItemMapping::Ranges& ranges, uint8_t flags);

  ZGraphItemMapping Map;
  ZGraphItemMapping::Ranges RangeCopy;
  bool Valid = false;
};
