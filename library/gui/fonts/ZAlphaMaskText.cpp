// Text and mask operations on coverage masks: a laid-out text added into a mask, a mask
// added into another, quarter-turned copies, and a one-line text as a turned mask
// (vertical labels).
#include "library/core/string/ZException.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZAlphaMask.h"

#include <algorithm>

namespace {

// The target made (height x width) of the source; false when there is nothing to turn.
bool PrepareTurn(const ZAlphaMask& source, ZAlphaMask* target) {
  if (!target || target == &source) return false;
  target->Clear();
  if (!source.Mask || source.Width <= 0 || source.Height <= 0) return false;
  target->SetSize(ZPoint(source.Height, source.Width));
  return true;
}

} // namespace

void ZAlphaMask::DrawText(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text, ZFont* font,
                          uint8_t flags, uint8_t alpha) {
  if (!font || !font->Face || !text) return;
  ZPlainTextSource source(*text, font);
  ZTextLayout layout(left, top, right, bottom, &source, flags);
  ZLayoutGlyph glyph;
  while (layout.NextGlyph(&glyph)) {
    const ZAlphaMask* mask = glyph.Mask;
    if (!mask) continue;
    AddMask(glyph.MaskX, glyph.MaskY, ZSaturate32(int64_t(glyph.MaskX) + mask->Width - 1),
            ZSaturate32(int64_t(glyph.MaskY) + mask->Height - 1), mask, 0, 0, alpha, false);
  }
}

void ZAlphaMask::AddMask(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZAlphaMask* source, int32_t sx,
                         int32_t sy, uint8_t alpha, bool invert) {
  if (left > right || top > bottom || !source || !source->Mask || !Mask) return;
  ZRect r(left, top, right, bottom);
  ZPoint from(sx, sy);
  if (ClipBlit(r, *source, from)) return;
  const uint32_t k = uint32_t(alpha) + 1;
  auto add = [&](uint8_t* d, uint8_t m) {
    const uint32_t v = *d + (((invert ? 255u - m : m) * k) >> 8);
    *d = uint8_t(std::min(255u, v));
  };
  const int32_t dx = r.left - from.x, dy = r.top - from.y;
  if (invert || !source->Spans) {
    const int32_t n = r.right - r.left + 1;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
      const uint8_t* in = source->MaskAt(from.x, y - dy);
      uint8_t* out = MaskAt(r.left, y);
      for (int32_t i = 0; i < n; ++i) add(out + i, in[i]);
    }
    return;
  }
  // Pixels outside the runs would add 0.
  const int32_t lastRow = from.y + (r.bottom - r.top), lastColumn = from.x + (r.right - r.left);
  const ZMaskSpan* span = source->Spans->begin();
  const ZMaskSpan* end = source->Spans->end();
  while (span != end && span->Row < from.y) ++span;
  for (; span != end && span->Row <= lastRow; ++span) {
    if (span->Row < from.y) continue;
    const int32_t first = std::max(span->FirstX, from.x), last = std::min(span->LastX, lastColumn);
    for (int32_t col = first; col <= last; ++col)
      add(MaskAt(col + dx, span->Row + dy), *source->MaskAt(col, span->Row));
  }
}

void ZAlphaMask::RotateCounterClockwise(ZAlphaMask* target) const {
  if (!PrepareTurn(*this, target)) return;
  // The top row becomes the left column, read from bottom to top.
  for (int32_t i = 0; i < Height; ++i) {
    const uint8_t* row = MaskAt(0, i);
    for (int32_t j = 0; j < Width; ++j) *target->MaskAt(i, Width - 1 - j) = row[j];
  }
}

void ZAlphaMask::RotateClockwise(ZAlphaMask* target) const {
  if (!PrepareTurn(*this, target)) return;
  // The top row becomes the right column, read from top to bottom.
  for (int32_t i = 0; i < Height; ++i) {
    const uint8_t* row = MaskAt(0, i);
    for (int32_t j = 0; j < Width; ++j) *target->MaskAt(Height - 1 - i, j) = row[j];
  }
}

void ZFont::RenderTextToAlphaMask(const ZString& text, ZAlphaMask* target, bool counterClockwise) const {
  ZGuardVoid("ZFont::RenderTextToAlphaMask", [&] {
    if (!target || !Face) return;
    int32_t w = 0, h = 0;
    GetTextExtent(text, w, h);
    ZAlphaMask line;
    line.SetSize(ZPoint(w, h));
    if (line.Mask) line.Fill(0);
    line.DrawText(0, 0, w - 1, h - 1, &text, const_cast<ZFont*>(this),
                  ZTextLayout::kSingleLine | ZTextLayout::kCenter | ZTextLayout::kVCenter, 255);
    if (counterClockwise) line.RotateCounterClockwise(target);
    else line.RotateClockwise(target);
  });
}
