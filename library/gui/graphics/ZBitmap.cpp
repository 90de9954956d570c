/*
 * Keeps a picture either as 32-bit pixels or as a palette with index bytes, both reached through
 * Pixels and told apart by Indexed. Methods that change the size or the form check the new size
 * first, then call Free, which drops pixels, system bitmaps and size together, and set up the
 * members again. The memory comes from malloc or from a section of the graphics device, and Free
 * tells the two apart by address. Whole-picture colour edits rewrite just the palette of an
 * indexed bitmap, while the rectangle methods do nothing on one.
 */
#include "library/gui/graphics/ZBitmap.h"

#include "library/core/string/ZException.h"
#include "library/gui/graphics/ZBitmapSampler.h"
#include "library/gui/graphics/ZSystemBitmap.h"
#include "library/platform/ZGraphicsDevice.h"
#include "library/platform/ZPixelRectangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Pixel memory of width x height pixels of `bytesPerPixel`, widened before multiplying;
// throws when it exceeds the bitmaps' bound.
int64_t CheckedBytes(int32_t width, int32_t height, int64_t bytesPerPixel) {
  const int64_t pixels = int64_t(width) * int64_t(height);
  // Dividing the bound avoids a second multiplication. At 4 bytes per pixel the limit is 67108864
  // pixels, so 8192 x 8192 just passes and 8193 x 8192 throws.
  if (pixels > ZBitmap::kMaxBytes / bytesPerPixel) throw ZException("Bitmap is too large.");
  return pixels * bytesPerPixel;
}

void* AllocateOrThrow(int64_t bytes) {
  // malloc(0) may return null, which would look like a failure here, so at least one byte is
  // requested.
  void* block = std::malloc(size_t(bytes > 0 ? bytes : 1));
  if (!block) throw std::bad_alloc();
  return block;
}

inline uint32_t Byte(uint32_t v, int shift) { return (v >> shift) & 255u; }

inline float CatmullRom(float p0, float p1, float p2, float p3, float u) {
  // The cubic in nested form: u = 0 gives p1 and u = 1 gives p2. Between them it can overshoot: 0,
  // 255, 255, 0 at u = 0.5 gives 286.875, so callers pass the result through ClampByte.
  return p1 + u * (0.5f * (p2 - p0) + u * (2.0f * p2 + p0 - 2.5f * p1 - 0.5f * p3 + u * 0.5f * (p3 - p0 + 3.0f * (p1 - p2))));
}

inline float ClampByte(float f) { return f <= 0.0f ? 0.0f : f >= 255.0f ? 255.0f : std::trunc(f); }

} // namespace

ZBitmap::ZBitmap() = default;

ZBitmap::ZBitmap(int32_t width, int32_t height) { SetSize(ZPoint(width, height)); }

ZBitmap::ZBitmap(const ZBitmap& other) : ZImage() {
  CopyFrom(other);
  Flags |= kChanged | kScaleWithStyle;
}

ZBitmap::~ZBitmap() {
  // Free leaves the texture alone when a system bitmap was attached, so the destructor deletes it
  // separately.
  Free();
  FreeCacheSlots();
  DeleteTexture();
}

ZColor* ZBitmap::GetPalette() const { return Indexed ? reinterpret_cast<ZColor*>(Pixels) : nullptr; }

uint8_t* ZBitmap::GetIndexBytes() const {
  if (!Indexed || !Pixels) return nullptr;
  uint8_t* indices = nullptr;
  // The index bytes may follow the header or lie in a section, so they are found through the
  // pointer stored behind the palette. memcpy reads it without treating the uint32_t block as an
  // array of pointers.
  std::memcpy(&indices, reinterpret_cast<const uint8_t*>(Pixels) + kPaletteBytes, sizeof indices);
  return indices;
}

namespace {
void SetIndexPointer(uint32_t* block, uint8_t* indices) {
  std::memcpy(reinterpret_cast<uint8_t*>(block) + ZBitmap::kPaletteBytes, &indices, sizeof indices);
}
} // namespace

void ZBitmap::AllocateIndexedBlock(int64_t indexBytes) {
  // Header and indices share one allocation, so a single free releases both. With 8-byte pointers
  // a 16 x 16 picture takes 1024 + 8 + 256 = 1288 bytes.
  Pixels = static_cast<uint32_t*>(AllocateOrThrow(kIndexedHeaderBytes + indexBytes));
  Indexed = true;
  SetIndexPointer(Pixels, reinterpret_cast<uint8_t*>(Pixels) + kIndexedHeaderBytes);
}

void ZBitmap::SetSize(ZPoint size) {
  if (size.x == Width && size.y == Height && !Indexed && Pixels) {
    SetChanged();
    return;
  }
  // The size is checked while the old pixels still exist; after Free there would be nothing left
  // to keep on a refusal.
  const int64_t bytes = size.x > 0 && size.y > 0 ? CheckedBytes(size.x, size.y, 4) : 0;
  Free();
  if (bytes == 0) return;
  Pixels = static_cast<uint32_t*>(AllocateOrThrow(bytes));
  std::memset(Pixels, 0xFF, size_t(bytes));
  Width = size.x;
  Height = size.y;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::Free() {
  delete AlphaSystemBitmap;
  AlphaSystemBitmap = nullptr;
  if (SystemBitmap) {
    // Pixels that are the system bitmap's memory go with it; a separate copy
    // (CreateSystemBitmap) leaves our own buffer to free, as is the indexed block.
    const bool shared = SystemBitmap->Bits == static_cast<void*>(Pixels);
    // The address comparison has to come before this delete, since Bits goes with the object.
    // Clearing Pixels when shared turns the free below into a no-op.
    delete SystemBitmap;
    SystemBitmap = nullptr;
    if (shared) Pixels = nullptr;
  } else {
    DeleteTexture();
  }
  std::free(Pixels);
  Pixels = nullptr;
  Indexed = false;
  ResetSize();
}

ZBitmap& ZBitmap::Assign(const ZBitmap& src) {
  // Without this test Free would destroy the source before it is copied.
  if (&src == this) return *this;
  Free();
  CopyFrom(src);
  return *this;
}

// Pixels is overwritten without being released, hence the Free in Assign. An empty source leaves
// the size at 0 x 0 and gives a ClipRect ending at -1, which contains no pixel.
void ZBitmap::CopyFrom(const ZBitmap& src) {
  if (src.Pixels && src.Width > 0 && src.Height > 0) {
    if (src.Indexed) {
      const int64_t indexBytes = CheckedBytes(src.Width, src.Height, 1);
      AllocateIndexedBlock(indexBytes);
      // Copies the palette alone: copying the whole header would also copy the source's index
      // pointer and make both bitmaps use the same bytes.
      std::memcpy(Pixels, src.Pixels, size_t(kPaletteBytes));
      std::memcpy(GetIndexBytes(), src.GetIndexBytes(), size_t(indexBytes));
    } else {
      const int64_t bytes = CheckedBytes(src.Width, src.Height, 4);
      Pixels = static_cast<uint32_t*>(AllocateOrThrow(bytes));
      std::memcpy(Pixels, src.Pixels, size_t(bytes));
      Indexed = false;
    }
    Width = src.Width;
    Height = src.Height;
  }
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::Fill(ZColor c) {
  if (!Pixels) return;
  if (Indexed) {
    std::fill_n(GetPalette(), 256, c);
  } else {
    ZPixelFill32(Pixels, Width, Width, Height, c.GetValue());
  }
  SetChanged();
}

void ZBitmap::SetAlpha(uint8_t a) {
  if (!Pixels) return;
  if (Indexed) {
    for (int i = 0; i < 256; ++i) GetPalette()[i].alpha = a;
  } else {
    const int64_t n = int64_t(Width) * Height;
    const uint32_t alpha = uint32_t(a) << 24;
    for (int64_t i = 0; i < n; ++i) Pixels[i] = (Pixels[i] & 0x00FFFFFFu) | alpha;
  }
  SetChanged();
}

void ZBitmap::FillRect(ZRect r, ZColor c) {
  if (Indexed || !Pixels || ClipRectangle(r)) return;
  // Corners are inclusive, hence the + 1: a rectangle from 0 to 9 is 10 pixels wide.
  ZPixelFill32(PixelAt(r.left, r.top), Width, r.right - r.left + 1, r.bottom - r.top + 1, c.GetValue());
  SetChanged();
}

void ZBitmap::CopyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src, int32_t srcX,
                       int32_t srcY) {
  if (Indexed || !Pixels || src.Indexed || !src.Pixels) return;
  ZRect r(left, top, right, bottom);
  ZPoint from(srcX, srcY);
  if (ClipBlit(r, src, from)) return;
  ZPixelCopy32(PixelAt(r.left, r.top), Width, src.PixelAt(from.x, from.y), src.Width, r.right - r.left + 1,
               r.bottom - r.top + 1);
  SetChanged();
}

void ZBitmap::CopyWithAlpha(int32_t left, int32_t top, int32_t right, int32_t bottom, const ZBitmap& src,
                            int32_t srcX, int32_t srcY, ZColor c) {
  if (Indexed || !Pixels || src.Indexed || !src.Pixels) return;
  ZRect r(left, top, right, bottom);
  ZPoint from(srcX, srcY);
  if (ClipBlit(r, src, from)) return;
  const uint32_t g = c.alpha;
  for (int32_t y = r.top; y <= r.bottom; ++y) {
    uint32_t* out = PixelAt(r.left, y);
    const uint32_t* in = src.PixelAt(from.x, from.y + (y - r.top));
    for (int32_t i = 0; i <= r.right - r.left; ++i) {
      const uint32_t p = in[i];
      // Adding 1 to the source alpha lets an opaque pixel take c.alpha exactly: with c.alpha 128,
      // source alpha 255 gives 128, 127 gives 64 and 0 gives 0.
      out[i] = (p & 0x00FFFFFFu) | (((g * ((p >> 24) + 1)) >> 8) << 24);
    }
  }
}

void ZBitmap::SetClipRect(const ZRect& r) {
  // A rectangle wholly outside stays inverted, which means empty: left 700 in a bitmap 640 wide
  // gets right 639.
  ClipRect = ZRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, Width - 1), std::min(r.bottom, Height - 1));
  if (SystemBitmap) SystemBitmap->ClipRect = r;
}

ZColor ZBitmap::GetPixelBilinear(float x, float y) const {
  if (!Pixels || Indexed || Width <= 0 || Height <= 0) return ZColor();
  return ZColor::FromValue(ZSampleBilinear(*this, x, y));
}

ZColor ZBitmap::GetPixelBicubic(float x, float y) const {
  if (!Pixels || Indexed || Width <= 0 || Height <= 0) return ZColor();
  // Out-of-range and not-a-number positions are held near the picture (indices are
  // clamped below in any case).
  if (!(x >= -1.0f)) x = -1.0f;
  if (x > float(Width)) x = float(Width);
  if (!(y >= -1.0f)) y = -1.0f;
  if (y > float(Height)) y = float(Height);
  // The cast truncates toward zero, so x = -0.5 gives column 0 and a fraction of -0.5, which the
  // clamp below raises to 0.
  const int32_t xi = int32_t(x);
  const int32_t yi = int32_t(y);
  float u = x - float(xi);
  float v = y - float(yi);
  u = !(u >= 0.0f) ? 0.0f : u > 1.0f ? 1.0f : u;
  v = !(v >= 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
  int32_t cols[4], rows[4];
  for (int i = 0; i < 4; ++i) {
    // Clamping repeats the edge pixels: at x = 0.25 the columns -1, 0, 1, 2 become 0, 0, 1, 2 in a
    // picture at least 3 wide.
    cols[i] = std::clamp(xi - 1 + i, 0, Width - 1);
    rows[i] = std::clamp(yi - 1 + i, 0, Height - 1);
  }
  uint32_t out = 0;
  // Each byte channel is interpolated alone: first across the four rows by u, then down the four
  // results by v.
  for (int shift = 0; shift < 32; shift += 8) {
    float r[4];
    for (int j = 0; j < 4; ++j) {
      const uint32_t* row = Pixels + int64_t(rows[j]) * Width;
      // Row results are already clamped and truncated to whole values here, so the vertical pass
      // works on bytes; keeping the fractions would change the output.
      r[j] = ClampByte(CatmullRom(float(Byte(row[cols[0]], shift)), float(Byte(row[cols[1]], shift)),
                                  float(Byte(row[cols[2]], shift)), float(Byte(row[cols[3]], shift)), u));
    }
    out |= uint32_t(ClampByte(CatmullRom(r[0], r[1], r[2], r[3], v))) << shift;
  }
  return ZColor::FromValue(out);
}

void ZBitmap::ConvertToTrueColor() {
  if (!Indexed || !Pixels) return;
  const int32_t width = Width, height = Height;
  // An indexed picture may hold four times as many pixels as a 32-bit one: 16384 x 16384 fits with
  // one byte each but is refused here.
  const int64_t bytes = CheckedBytes(width, height, 4);
  auto* converted = static_cast<uint32_t*>(AllocateOrThrow(bytes));
  const ZColor* palette = GetPalette();
  const uint8_t* indices = GetIndexBytes();
  for (int64_t i = 0; i < int64_t(width) * height; ++i) converted[i] = palette[indices[i]].GetValue();
  // The palette and indices live in memory that Free releases, so the conversion has to be
  // finished by now. Free also zeroes the size, which is why width and height were saved.
  Free();
  Pixels = converted;
  Width = width;
  Height = height;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::FlipVertical() {
  if (!Pixels) return;
  if (Indexed) {
    uint8_t* indices = GetIndexBytes();
    // Stopping at half the height keeps rows from being swapped back; with 5 rows, 0 and 4 and
    // then 1 and 3 change places and row 2 stays.
    for (int32_t y = 0; y < Height / 2; ++y)
      std::swap_ranges(indices + int64_t(y) * Width, indices + int64_t(y + 1) * Width,
                       indices + int64_t(Height - 1 - y) * Width);
  } else {
    for (int32_t y = 0; y < Height / 2; ++y)
      std::swap_ranges(PixelAt(0, y), PixelAt(0, y + 1), PixelAt(0, Height - 1 - y));
  }
  SetChanged();
}

void ZBitmap::Rotate90() {
  if (!Pixels) return;
  // An indexed picture is turned as colours: the result has no palette.
  ConvertToTrueColor();
  const int32_t newWidth = Height, newHeight = Width;
  // A separate buffer is needed because the row length changes. In a 3 x 2 picture the new (0, 0)
  // comes from the old (0, 1) and the new (1, 0) from the old (0, 0), so the top left corner moves
  // to the top right.
  auto* turned = static_cast<uint32_t*>(AllocateOrThrow(CheckedBytes(newWidth, newHeight, 4)));
  for (int32_t y = 0; y < newHeight; ++y)
    for (int32_t x = 0; x < newWidth; ++x) turned[int64_t(y) * newWidth + x] = *PixelAt(y, Height - 1 - x);
  Free();
  Pixels = turned;
  Width = newWidth;
  Height = newHeight;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::Invert() {
  if (!Pixels) return;
  if (Indexed) {
    for (int i = 0; i < 256; ++i) {
      ZColor& c = GetPalette()[i];
      c = ZColor(uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), c.alpha);
    }
  } else {
    const int64_t n = int64_t(Width) * Height;
    // XOR with 255 equals 255 - value for a byte, so one operation inverts three channels and
    // keeps alpha: 0x80102030 becomes 0x80EFDFCF.
    for (int64_t i = 0; i < n; ++i) Pixels[i] ^= 0x00FFFFFFu;
  }
  SetChanged();
}

void ZBitmap::SetSizeSystem(ZPoint size) {
  if (size.x == Width && size.y == Height && !Indexed && Pixels) return;
  // Called just for its exception, which has to come before Free drops the old picture.
  if (size.x > 0 && size.y > 0) CheckedBytes(size.x, size.y, 4);
  Free();
  if (size.x <= 0 || size.y <= 0) return;
  void* bits = nullptr;
  void* section = ZGraphicsDevice::Get().CreateSection32(size.x, size.y, &bits);
  // The pixel address decides success, so a section that came without one is deleted before
  // throwing. The bitmap is already empty by then.
  if (!bits) {
    if (section) ZGraphicsDevice::Get().DeleteObject(section);
    throw ZException("Could not create system bitmap with direct access.");
  }
  SystemBitmap = new ZSystemBitmap(section, bits);
  // Pixels now equals the system bitmap's Bits, which is how Free knows not to pass it to
  // std::free.
  Pixels = static_cast<uint32_t*>(bits);
  Width = size.x;
  Height = size.y;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
}

void ZBitmap::SetSizeIndexed(ZPoint size) {
  if (size.x == Width && size.y == Height && Indexed && Pixels) {
    SetChanged();
    return;
  }
  const int64_t indexBytes = size.x > 0 && size.y > 0 ? CheckedBytes(size.x, size.y, 1) : 0;
  Free();
  if (indexBytes == 0) return;
  AllocateIndexedBlock(indexBytes);
  Width = size.x;
  Height = size.y;
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::SetSizeIndexedSystem(ZPoint size, const ZColor palette[256]) {
  if (size.x == Width && size.y == Height && Indexed && Pixels) {
    SetChanged();
    return;
  }
  if (size.x > 0 && size.y > 0) CheckedBytes(size.x, size.y, 1);
  Free();
  if (size.x <= 0 || size.y <= 0) return;
  // This block holds just the palette and the index pointer, since the indices live in the
  // section. Its address therefore differs from Bits, and Free releases it separately.
  auto* block = static_cast<uint32_t*>(AllocateOrThrow(kIndexedHeaderBytes));
  std::memset(block, 0xFF, size_t(kPaletteBytes));
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = palette[i].GetValue();
  void* bits = nullptr;
  void* section = ZGraphicsDevice::Get().CreateSection8(size.x, size.y, &bits, table);
  if (!bits) {
    if (section) ZGraphicsDevice::Get().DeleteObject(section);
    // The block is not yet a member, so Free could not release it later.
    std::free(block);
    throw ZException("Could not create system bitmap with direct access.");
  }
  SystemBitmap = new ZSystemBitmap(section, bits);
  Pixels = block;
  Indexed = true;
  Width = size.x;
  Height = size.y;
  SetIndexPointer(Pixels, static_cast<uint8_t*>(bits));
  // The table is exactly kPaletteBytes long, so the index pointer stored just behind it survives.
  std::memcpy(Pixels, table, sizeof table);
  ClipRect = ZRect(0, 0, Width - 1, Height - 1);
  SetChanged();
}

void ZBitmap::CreateSystemBitmap() {
  if (!Pixels) return;
  // A bitmap whose pixels already live in its own section keeps it.
  if (SystemBitmap) return;
  ZGraphicsDevice& device = ZGraphicsDevice::Get();
  void* bits = nullptr;
  void* section = nullptr;
  if (Indexed) {
    uint32_t table[256];
    std::memcpy(table, Pixels, sizeof table);
    section = device.CreateSection8(Width, Height, &bits, table);
    // The copy needs both a section and its memory. Pixels stays the bitmap's own buffer, so later
    // drawing does not by itself reach the system copy.
    if (section && bits) std::memcpy(bits, GetIndexBytes(), size_t(int64_t(Width) * Height));
  } else {
    section = device.CreateSection32(Width, Height, &bits);
    if (section && bits) std::memcpy(bits, Pixels, size_t(int64_t(Width) * 4 * Height));
  }
  SystemBitmap = new ZSystemBitmap(section, bits);
}

void ZBitmap::CreateAlphaSystemBitmap() {
  // The previous copy goes first, so an empty bitmap or a failure below leaves none attached.
  FreeAlphaSystemBitmap();
  if (!Pixels) return;
  const int64_t count = int64_t(Width) * Height;
  auto* premultiplied = static_cast<uint32_t*>(AllocateOrThrow(CheckedBytes(Width, Height, 4)));
  const ZColor* palette = GetPalette();
  const uint8_t* indices = GetIndexBytes();
  for (int64_t i = 0; i < count; ++i) {
    // For a 32-bit bitmap palette and indices are null, and this choice keeps them from being
    // read.
    const uint32_t p = Indexed ? palette[indices[i]].GetValue() : Pixels[i];
    const uint32_t a = p >> 24;
    // The shift divides by 256, so even an opaque 255 becomes 254, and 255 at alpha 128 becomes
    // 127; alpha 0 clears the colour.
    premultiplied[i] = (a << 24) | (((Byte(p, 16) * a) >> 8) << 16) | (((Byte(p, 8) * a) >> 8) << 8) | ((Byte(p, 0) * a) >> 8);
  }
  void* bits = nullptr;
  void* section = ZGraphicsDevice::Get().CreateSection32(Width, Height, &bits);
  if (!section || !bits) {
    std::free(premultiplied);
    if (section) ZGraphicsDevice::Get().DeleteObject(section);
    throw ZException("Could not create system bitmap with alpha.");
  }
  std::memcpy(bits, premultiplied, size_t(count * 4));
  std::free(premultiplied);
  AlphaSystemBitmap = new ZSystemBitmap(section, bits);
}

void ZBitmap::FreeAlphaSystemBitmap() {
  ZSystemBitmap* alpha = AlphaSystemBitmap;
  // The member is cleared before the delete, so it never points at an object being destroyed.
  AlphaSystemBitmap = nullptr;
  delete alpha;
}
