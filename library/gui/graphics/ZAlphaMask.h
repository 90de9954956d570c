// ZAlphaMask.h
//
// An 8-bit coverage image: Width x Height bytes row after row, 0 transparent, 255 opaque.
// Rendered glyphs, monochrome icons and masks are drawn through it in a colour (the mask
// blit of the drawer). An optional span list (sorted by row) names the covered runs; the
// blit then visits only those pixels.
//
//   ZAlphaMask mask;
//   mask.SetSize(ZPoint(16, 16));
//   mask.Fill(255);
//   ZBitmap* tinted = mask.GetColoredBitmap(ZColor(255, 0, 0));   // kept by the mask
//
// Not synchronised. SetSize allocates and refuses masks above ZBitmap::kMaxBytes.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZImage.h"
#include "library/gui/graphics/ZMaskSpan.h"

#include <cstdint>

class ZBitmap;
class ZFont;
class ZStream;
class ZString;

using ZMaskSpanList = ZInlineArray<ZMaskSpan, 0, ZArrayHeap::kAligned>;

class ZAlphaMask : public ZImage {
public:
  ZAlphaMask() = default;
  ~ZAlphaMask() override;

  // Clear, then Width x Height mask bytes (contents undefined); ClipRect whole. A dimension
  // of 0 or less leaves an empty mask. Throws ZException "Mask is too large." above the
  // bitmaps' bound (the mask unchanged).
  void SetSize(ZPoint size);
  // Every mask byte := v; drops the derived buffer, the span list and the coloured copy.
  void Fill(uint8_t v);
  // Frees the mask bytes, the derived buffer, the span list, the coloured copy and the
  // texture; size 0 x 0.
  void Clear();
  // The cached coloured copy when it was made with exactly c; otherwise a new bitmap of
  // the mask's size with pixel i = (c & 0x00FFFFFF) | (((mask[i] x (c.alpha + 1)) >> 8) << 24),
  // which replaces the previous copy. The mask keeps ownership. Null for an empty mask.
  ZBitmap* GetColoredBitmap(ZColor c);
  // Takes a span list over (owned; null removes it).
  void SetSpans(ZMaskSpanList* spans);

  // Resampling and loading (bodies: library/gui/pictures/).
  void StretchFrom(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZAlphaMask& src, float srcLeft,
                   float srcTop, float srcRight, float srcBottom, uint8_t opacity, int32_t mode);
  void ScaleFrom(const ZAlphaMask& src, ZPoint size, int32_t mode);
  void Resize(ZPoint size, int32_t mode);
  void LoadFromStream(ZStream& stream);
  void LoadFromMemory(const void* data, int32_t size, bool compressed);

  // Text and mask operations (library/gui/fonts/): a laid-out text added to the mask, a
  // source mask added into a rectangle, and quarter-turned copies into a target.
  void DrawText(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZString* text, ZFont* font,
                uint8_t flags, uint8_t alpha);
  void AddMask(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZAlphaMask* source, int32_t sx,
               int32_t sy, uint8_t alpha, bool invert);
  void RotateCounterClockwise(ZAlphaMask* target) const;
  void RotateClockwise(ZAlphaMask* target) const;

  // An anti-aliased disc of value v (the drawer's disc coverage, scaled (coverage x
  // (v + 1)) >> 8) into the mask inside its clip rectangle. Pixels are overwritten, never
  // blended, so a smaller disc of 0 over a larger one leaves a ring. A radius of 0 or less
  // writes nothing; radii are lowered to 46339 (library/gui/drawer/).
  void FillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t value);
  // An anti-aliased rounded rectangle of value v (inclusive corners in order) with corner
  // radius min(d, (right - left) / 2, (bottom - top) / 2), overwriting inside the clip
  // rectangle; a radius of 0 fills the rectangle (the OpenGL drawer's corner masks).
  void FillRoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t d, uint8_t value);

  // The coverage byte at (x, y); no bounds test.
  uint8_t* MaskAt(int32_t x, int32_t y) const { return Mask + (int64_t(y) * Width + x); }

  // An owned buffer of derived data (freed with the mask).
  uint8_t* DerivedBuffer = nullptr;
  ZBitmap* ColoredBitmap = nullptr;
  ZColor ColoredBitmapColor = ZColor::FromValue(0xFFFFFFFFu);
  uint8_t* Mask = nullptr;
  ZMaskSpanList* Spans = nullptr;

private:
  void DropDerived();
};
