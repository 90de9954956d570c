/*
 * Deletes the owned mask on replacement or destruction, but not when the same pointer is set
 * again.
 */
#include "library/gui/fonts/ZGlyph.h"

#include "library/gui/graphics/ZAlphaMask.h"

ZGlyph::~ZGlyph() { delete Mask; }

void ZGlyph::SetMask(ZAlphaMask* mask) {
  if (Mask == mask) return;
  delete Mask;
  Mask = mask;
}
