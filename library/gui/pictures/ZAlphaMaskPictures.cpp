// Coverage masks: stretched and scaled copies, and the "MASK" streams the program keeps
// its masks in (magic, width, height, two reserved words, then the coverage bytes; stored
// zlib-compressed).
#include "library/core/string/ZException.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/io/picture/ZPixelSink.h"
#include "library/io/stream/ZMemoryStream.h"
#include "library/io/stream/ZZlibStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void ThrowInvalid() { throw ZException(ZString("Alphamask stream content is invalid.")); }

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 gives a negative
// number, which LoadFromStream rejects as a size.
int32_t Int32At(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A float position truncated toward zero into the int32 range (not a number counts as 0).
int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  // Clamped before the cast, since converting a double beyond the int64 range is undefined; 4.0e9
  // still lies outside int32.
  return ZSaturate32(int64_t(std::clamp(std::trunc(v), -4.0e9, 4.0e9)));
}

void CopyMask(ZAlphaMask& target, const ZAlphaMask& src) {
  target.SetSize(ZPoint(src.Width, src.Height));
  if (target.Mask && src.Mask) std::memcpy(target.Mask, src.Mask, size_t(src.Width) * size_t(src.Height));
}

} // namespace

// Both rectangles include their last pixel and are mapped end to end: target columns 0 to 1 over
// source columns 0 to 3 step by 3 and read columns 0 and 3. Pixels are overwritten, not blended.
void ZAlphaMask::StretchFrom(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZAlphaMask& src,
                             float srcLeft, float srcTop, float srcRight, float srcBottom, uint8_t opacity,
                             int32_t mode) {
  if (!Mask || !src.Mask || src.Width <= 0 || src.Height <= 0) return;
  if (right < left || bottom < top || !(srcLeft <= srcRight) || !(srcTop <= srcBottom)) return;
  // Bilinear reads the pixel to the right and the row below, so a source one pixel wide or high
  // falls back to nearest.
  const bool nearest = mode == 0 || src.Width < 2 || src.Height < 2;
  if (!nearest && mode != 1 && mode != 2) return;
  const float stepX = right == left ? 0.0f : (srcRight - srcLeft) / float(int64_t(right) - left);
  const float stepY = bottom == top ? 0.0f : (srcBottom - srcTop) / float(int64_t(bottom) - top);
  const float invX = stepX == 0.0f ? 0.0f : 1.0f / stepX;
  const float invY = stepY == 0.0f ? 0.0f : 1.0f / stepY;
  float sx = srcLeft, sy = srcTop, ex = srcRight, ey = srcBottom;
  int32_t x0 = left, y0 = top, x1 = right, y1 = bottom;
  // The source start moves with the cut edge, so the remaining pixels sample what they would
  // without clipping: clipped at column 1 with a step of 1, column 1 still reads source column 1.
  if (x0 < ClipRect.left) {
    sx += float(int64_t(ClipRect.left) - x0) * stepX;
    x0 = ClipRect.left;
  }
  if (y0 < ClipRect.top) {
    sy += float(int64_t(ClipRect.top) - y0) * stepY;
    y0 = ClipRect.top;
  }
  // A source start before column 0 skips the target pixels that would read there: from -2 at a
  // step of 0.5, x0 moves right by 4.
  if (!(sx >= 0.0f)) {
    x0 = ZSaturate32(int64_t(x0) - TruncToInt(double(sx) * invX));
    sx = 0.0f;
  }
  if (!(sy >= 0.0f)) {
    y0 = ZSaturate32(int64_t(y0) - TruncToInt(double(sy) * invY));
    sy = 0.0f;
  }
  if (x1 > ClipRect.right) {
    ex -= float(int64_t(x1) - ClipRect.right) * stepX;
    x1 = ClipRect.right;
  }
  if (y1 > ClipRect.bottom) {
    ey -= float(int64_t(y1) - ClipRect.bottom) * stepY;
    y1 = ClipRect.bottom;
  }
  if (ex >= float(src.Width)) x1 = ZSaturate32(int64_t(x0) + TruncToInt((double(src.Width) - 1 - sx) * invX));
  if (ey >= float(src.Height)) y1 = ZSaturate32(int64_t(y0) + TruncToInt((double(src.Height) - 1 - sy) * invY));
  // Whatever the arithmetic gave, nothing outside the clip rectangle is written.
  x0 = std::max(x0, ClipRect.left);
  y0 = std::max(y0, ClipRect.top);
  x1 = std::min(x1, ClipRect.right);
  y1 = std::min(y1, ClipRect.bottom);
  if (x1 < x0 || y1 < y0) return;
  const uint32_t k = uint32_t(opacity);
  const float maxX = float(src.Width - 1), maxY = float(src.Height - 1);
  for (int32_t y = y0; y <= y1; ++y) {
    const float Y = std::clamp(sy + float(y - y0) * stepY, 0.0f, maxY);
    uint8_t* out = MaskAt(0, y);
    for (int32_t x = x0; x <= x1; ++x) {
      const float X = std::clamp(sx + float(x - x0) * stepX, 0.0f, maxX);
      uint32_t value;
      if (nearest) {
        value = *src.MaskAt(int32_t(std::nearbyint(X)), int32_t(std::nearbyint(Y)));
      } else {
        // Held one short of the last column and row so that the neighbours exist: at X = 3 in a
        // source 4 wide, ix is 2 and fx is 1, which gives column 3 alone.
        const int32_t ix = std::min(int32_t(X), src.Width - 2), iy = std::min(int32_t(Y), src.Height - 2);
        const float fx = X - float(ix), fy = Y - float(iy);
        const uint8_t* p = src.MaskAt(ix, iy);
        const float upper = std::trunc(float(p[0]) * (1.0f - fx) + float(p[1]) * fx);
        const float lower = std::trunc(float(p[src.Width]) * (1.0f - fx) + float(p[src.Width + 1]) * fx);
        value = uint32_t(std::trunc(upper + (lower - upper) * fy));
      }
      // Adding 1 lets opacity 255 keep each value (255 * 256 >> 8 = 255); at 127, a 20 becomes 127
      // * 21 >> 8 = 10.
      out[x] = uint8_t((k * (value + 1)) >> 8);
    }
  }
}

void ZAlphaMask::ScaleFrom(const ZAlphaMask& src, ZPoint size, int32_t mode) {
  if (&src == this) return;
  // Compared with this mask's size, not the source's: a 2 x 1 target asked for 2 x 1 from a 4 x 1
  // source becomes 4 x 1.
  if (size.x == Width && size.y == Height) {
    CopyMask(*this, src);
    SetChanged();
    return;
  }
  Clear();
  SetSize(size);
  if (Mask) {
    // StretchFrom returns without writing for an empty source or an unknown mode; the mask then
    // holds zeros.
    std::memset(Mask, 0, size_t(Width) * size_t(Height));
    // Only the widths decide the switch to bilinear: 2 to 3 columns steps by 0.5, and the middle
    // one mixes 0 and 255 to 127.
    StretchFrom(0, 0, size.x - 1, size.y - 1, src, 0, 0, float(src.Width - 1), float(src.Height - 1), 255,
                src.Width < size.x && mode < 2 ? 1 : mode);
  }
  SetChanged();
}

void ZAlphaMask::Resize(ZPoint size, int32_t mode) {
  if (size.x == Width && size.y == Height) return;
  ZAlphaMask scaled;
  scaled.ScaleFrom(*this, size, mode);
  Clear();
  CopyMask(*this, scaled);
  SetChanged();
}

void ZAlphaMask::LoadFromStream(ZStream& stream) {
  uint8_t header[20];
  if (ReadFully(stream, header, 4) != 4) ThrowStreamReadError();
  if (std::memcmp(header, "MASK", 4) != 0) ThrowInvalid();
  if (ReadFully(stream, header + 4, 16) != 16) ThrowStreamReadError();
  const int32_t width = Int32At(header + 4), height = Int32At(header + 8);
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (width < 0 || height < 0 || int64_t(width) * height > ZPixelSink::kMaxBytes) ThrowInvalid();
  const int64_t count = int64_t(width) * height;
  // The bytes are collected as they arrive, so a size claimed without the data behind it
  // costs nothing.
  std::vector<uint8_t> coverage;
  uint8_t block[16384];
  while (int64_t(coverage.size()) < count) {
    const int32_t want = int32_t(std::min<int64_t>(count - int64_t(coverage.size()), sizeof block));
    const int32_t got = ReadFully(stream, block, want);
    coverage.insert(coverage.end(), block, block + got);
    if (got < want) ThrowInvalid();
  }
  // The old mask is given up only here, after the last check on the stream, so rejected data
  // leaves it as it was.
  Clear();
  SetSize(ZPoint(width, height));
  if (Mask) std::memcpy(Mask, coverage.data(), size_t(count));
}

void ZAlphaMask::LoadFromMemory(const void* data, int32_t size, bool compressed) {
  if (compressed) {
    try {
      ZMemoryStream block;
      block.Attach(data, size);
      ZZlibStream inflater;
      inflater.Open(&block, false, 0);
      LoadFromStream(inflater);
      return;
    } catch (const ZException&) {
      // A block stored plain still loads.
    }
  }
  // Starts again at the first byte with a fresh stream; if this fails too, the caller gets this
  // attempt's exception, not the inflater's.
  ZMemoryStream block;
  block.Attach(data, size);
  LoadFromStream(block);
}
