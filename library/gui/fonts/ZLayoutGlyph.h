// ZLayoutGlyph.h
//
// One record a text layout hands out: a character's mask and where it goes, or an inline
// object, with the cell the item occupies.
#pragma once

#include "library/gui/graphics/ZRect.h"

class ZAlphaMask;

struct ZLayoutGlyph {
  bool IsObject = false;
  // Where the mask's top-left pixel goes (valid only when Mask is set).
  int32_t MaskX = 0;
  int32_t MaskY = 0;
  // The glyph's coverage (not owned); null for objects and glyphs without pixels.
  const ZAlphaMask* Mask = nullptr;
  // The item's cell, inclusive: the pen position to pen + advance - 1 across, the line's
  // top to top + line height - 1 down.
  ZRect Cell;
};
