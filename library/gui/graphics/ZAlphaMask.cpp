/*
 * Holds one malloc'ed block of coverage bytes and the data derived from it: a buffer, a span list
 * and a tinted bitmap. Fill and Clear change or release the bytes and drop that derived data
 * through DropDerived, while SetSize goes through Clear before it allocates. GetColoredBitmap
 * builds its copy on demand and keeps it for the next call with the same colour.
 */
#include "library/gui/graphics/ZAlphaMask.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

ZAlphaMask::~ZAlphaMask() { Clear(); }

void ZAlphaMask::DropDerived() {
  std::free(DerivedBuffer);
  DerivedBuffer = nullptr;
  delete Spans;
  Spans = nullptr;
  delete ColoredBitmap;
  ColoredBitmap = nullptr;
}

void ZAlphaMask::SetSize(ZPoint size) {
  const int64_t bytes = size.x > 0 && size.y > 0 ? int64_t(size.x) * size.y : 0;
  // Tested before Clear, so a refused size leaves the old mask intact; a failed malloc further
  // down leaves it empty.
  if (bytes > ZBitmap::kMaxBytes) throw ZException("Mask is too large.");
  Clear();
  if (bytes == 0) return;
  Mask = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
  if (!Mask) throw std::bad_alloc();
  Width = size.x;
  Height = size.y;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
}

void ZAlphaMask::Fill(uint8_t v) {
  if (Mask) std::memset(Mask, v, size_t(int64_t(Width) * Height));
  DropDerived();
}

void ZAlphaMask::Clear() {
  std::free(Mask);
  Mask = nullptr;
  DropDerived();
  DeleteTexture();
  ResetSize();
}

ZBitmap* ZAlphaMask::GetColoredBitmap(ZColor c) {
  if (ColoredBitmap && ColoredBitmapColor == c) return ColoredBitmap;
  if (!Mask || Width <= 0 || Height <= 0) return nullptr;
  auto* colored = new ZBitmap(Width, Height);
  const uint32_t rgb = c.GetValue() & 0x00FFFFFFu;
  // The + 1 makes alpha 255 a factor of 256, which keeps each mask byte exactly; alpha 127 turns
  // 200 into (200 x 128) >> 8 = 100.
  const uint32_t a1 = uint32_t(c.alpha) + 1;
  const int64_t n = int64_t(Width) * Height;
  for (int64_t i = 0; i < n; ++i) colored->Pixels[i] = rgb | (((uint32_t(Mask[i]) * a1) >> 8) << 24);
  delete ColoredBitmap;
  ColoredBitmap = colored;
  ColoredBitmapColor = c;
  return colored;
}

void ZAlphaMask::SetSpans(ZMaskSpanList* spans) {
  // Setting the list already held must not delete it.
  if (spans == Spans) return;
  delete Spans;
  Spans = spans;
}
