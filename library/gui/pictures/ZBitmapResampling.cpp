// Whole-bitmap resampling: the unblended stretch and rotated copy (the Copy operations of
// the scaled blits, run by the same kernels), resampled and halved copies, and resizing
// in place.
#include "library/gui/drawer/ZBlendOp.h"
#include "library/gui/graphics/ZBitmap.h"

#include <cstring>
#include <memory>

namespace {

// src itself, or a 32-bit copy of an indexed src (the kernels read 32-bit pixels).
const ZBitmap& TrueColor(const ZBitmap& src, std::unique_ptr<ZBitmap>& copy) {
  if (!src.Indexed) return src;
  copy = std::make_unique<ZBitmap>(src);
  copy->ConvertToTrueColor();
  return *copy;
}

// The 2 x 2 box of four pixels: opaque blocks average, transparent blocks keep the first
// pixel's colour, mixed blocks weigh each colour by its alpha.
inline uint32_t Box(uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
  const uint32_t a1 = p1 >> 24, a2 = p2 >> 24, a3 = p3 >> 24, a4 = p4 >> 24;
  const uint32_t sum = a1 + a2 + a3 + a4;
  if (sum == 4 * 255) {
    const uint32_t rb = ((p1 & 0xFF00FFu) + (p2 & 0xFF00FFu) + (p3 & 0xFF00FFu) + (p4 & 0xFF00FFu)) >> 2;
    const uint32_t g = ((p1 & 0xFF00u) + (p2 & 0xFF00u) + (p3 & 0xFF00u) + (p4 & 0xFF00u)) >> 2;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0xFF00u);
  }
  if (sum == 0) return p1 & 0x00FFFFFFu;
  uint32_t out = (sum >> 2) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (((p1 >> shift) & 255) * a1 + ((p2 >> shift) & 255) * a2 + ((p3 >> shift) & 255) * a3 +
                        ((p4 >> shift) & 255) * a4) /
                       sum;
    out |= c << shift;
  }
  return out;
}

} // namespace

void ZBitmap::StretchFrom(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, float srcLeft,
                          float srcTop, float srcRight, float srcBottom, ZColor opacity, int32_t mode) {
  if (!Pixels || Indexed || !src.Pixels) return;
  // Modes beyond bicubic draw nothing, except over a source too small to interpolate.
  if ((mode < 0 || mode > 2) && src.Width >= 2 && src.Height >= 2) return;
  std::unique_ptr<ZBitmap> copy;
  const ZBitmap& from = TrueColor(src, copy);
  StretchBltT<ZBlendStoreCopy>(left, top, right, bottom, from, srcLeft, srcTop, srcRight, srcBottom,
                               ZBlendStoreCopy(opacity), mode);
}

void ZBitmap::RotatedCopy(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, float srcLeft,
                          float srcTop, float srcRight, float srcBottom, float angle, ZColor opacity) {
  if (!Pixels || Indexed || !src.Pixels || right == left || bottom == top) return;
  std::unique_ptr<ZBitmap> copy;
  const ZBitmap& from = TrueColor(src, copy);
  RotatedBltT<ZBlendStoreCopy>(left, top, right, bottom, from, srcLeft, srcTop, srcRight, srcBottom, angle,
                               ZBlendStoreCopy(opacity));
}

void ZBitmap::HalveFrom(const ZBitmap& src) {
  if (&src == this) {
    const ZBitmap copy(src);
    HalveFrom(copy);
    return;
  }
  Free();
  const int32_t w = src.Width / 2, h = src.Height / 2;
  if (!src.Pixels || w <= 0 || h <= 0) return;
  if (src.Indexed) {
    SetSizeIndexed(ZPoint(w, h));
    std::memcpy(GetPalette(), src.GetPalette(), size_t(kPaletteBytes));
    const uint8_t* in = src.GetIndexBytes();
    uint8_t* out = GetIndexBytes();
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* row = in + int64_t(2 * y) * src.Width;
      for (int32_t x = 0; x < w; ++x) out[int64_t(y) * w + x] = row[2 * x];
    }
    SetChanged();
    return;
  }
  SetSize(ZPoint(w, h));
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* upper = src.PixelAt(0, 2 * y);
    const uint32_t* lower = upper + src.Width;
    uint32_t* out = PixelAt(0, y);
    for (int32_t x = 0; x < w; ++x, upper += 2, lower += 2) out[x] = Box(upper[0], upper[1], lower[0], lower[1]);
  }
  SetChanged();
}

void ZBitmap::ResampleFrom(const ZBitmap& src, ZPoint size, int32_t mode) {
  if (&src == this) {
    const ZBitmap copy(src);
    ResampleFrom(copy, size, mode);
    return;
  }
  if (size.x == Width && size.y == Height) {
    Free();
    CopyFrom(src);
    SetChanged();
    return;
  }
  // Enlarging across never takes the nearest pixel.
  if (size.x > src.Width && (mode == 0 || mode == 1)) mode = 1;
  if (size.x == src.Width / 2 && size.y == src.Height / 2) {
    HalveFrom(src);
  } else {
    SetSize(size);
    StretchFrom(0, 0, size.x - 1, size.y - 1, src, 0, 0, float(src.Width - 1), float(src.Height - 1),
                ZColor::FromValue(0xFFFFFFFFu), mode);
  }
  SetChanged();
}

void ZBitmap::Resize(ZPoint size, int32_t mode) {
  if (size.x == Width && size.y == Height) return;
  ZBitmap scaled;
  scaled.ResampleFrom(*this, size, mode);
  // Take the new pixels over instead of copying them.
  Free();
  Pixels = scaled.Pixels;
  Indexed = scaled.Indexed;
  Width = scaled.Width;
  Height = scaled.Height;
  scaled.Pixels = nullptr;
  scaled.Indexed = false;
  scaled.Width = scaled.Height = 0;
  ClipRect = Pixels ? ZRect(0, 0, Width - 1, Height - 1) : ZRect();
  SetChanged();
}
