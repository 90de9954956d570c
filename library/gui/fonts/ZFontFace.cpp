#include "library/gui/fonts/ZFontFace.h"

#include "library/core/string/ZException.h"
#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/fonts/ZFontLibrary.h"
#include "library/gui/fonts/ZFreeType.h"
#include "library/gui/graphics/ZAlphaMask.h"
#include "library/io/file/ZPathUnits.h"
#include "library/io/stream/ZFileStream.h"
#include "library/platform/ZFileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Largest em size in pixels a face is set to: fonts come from styles and skins, and a
// glyph of an absurd size would need an absurd mask.
constexpr double kMaxEmPixels = 2048;
// Largest glyph mask rendered (pixels); bigger glyphs keep their advance and draw nothing.
constexpr int64_t kMaxGlyphPixels = int64_t(1) << 24;
// The single-precision value of 0.9, by which a refused height is lowered.
constexpr double kSizeStep = 0.8999999761581421;

[[noreturn]] void ThrowInvalidFont(int32_t error) {
  throw ZException(error == ZFreeType::kUnknownFileFormat ? ZString("Invalid file contents. Unknown font file format.")
                                                          : ZString("Invalid file contents. Invalid font file format."),
                   ZException::kInvalidData);
}

[[noreturn]] void ThrowSize() { throw ZException("Unable to accept required font size."); }

// A 26.6 or pixel size as FreeType takes it: truncated toward zero, refused when it is
// negative, not a number or above the largest em size.
bool ToSize(double value, double scale, int64_t& out) {
  if (!(value >= 0) || value > kMaxEmPixels) return false;
  out = int64_t(value * scale);
  return true;
}

// Pixel rows of a rendered bitmap into a new mask; null for formats without coverage.
ZAlphaMask* MaskFromBitmap(const FT_Bitmap& bitmap) {
  const int32_t w = int32_t(bitmap.width);
  const int32_t h = int32_t(bitmap.rows);
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxGlyphPixels || !bitmap.buffer) return nullptr;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
  auto mask = std::make_unique<ZAlphaMask>();
  mask->SetSize(ZPoint(w, h));
  // A negative pitch stores the rows bottom up.
  const int64_t pitch = bitmap.pitch;
  const uint8_t* top = pitch >= 0 ? bitmap.buffer : bitmap.buffer + (h - 1) * -pitch;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = top + y * pitch;
    uint8_t* out = mask->MaskAt(0, y);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // FreeType's levels are 0..num_grays - 1, which is 256 for its own renderer.
      std::memcpy(out, row, size_t(w));
    } else {
      for (int32_t x = 0; x < w; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return mask.release();
}

bool SameRequest(const ZFontFace& face, const ZFontRecord& request, double height, double width) {
  return CompareTextNoCase(face.FaceName, request.FaceName) == 0 && face.Italic == request.Italic &&
         face.Bold == request.Bold && std::fabs(face.Height - height) < 1e-4 && std::fabs(face.Width - width) < 1e-4;
}

} // namespace

ZFontFace::~ZFontFace() { CloseFace(); }

ZFontFace* ZFontFace::Acquire(const ZFontRecord& request, double height, double width) {
  ZScopedLock hold(ZFontLibrary::Lock());
  ZFontLibrary& fonts = ZFontLibrary::Get();
  for (ZFontFace* face : fonts.SharedFaces) {
    if (!SameRequest(*face, request, height, width)) continue;
    face->RefCount.fetch_add(1, std::memory_order_relaxed);
    return face;
  }
  auto face = std::make_unique<ZFontFace>();
  face->LoadFromFile(request.Path);
  face->ApplySyntheticStyles(request.Italic, request.Bold);
  face->SetSize(height, width);
  fonts.SharedFaces.reserve(fonts.SharedFaces.size() + 1);
  face->RefCount.store(1, std::memory_order_relaxed);
  face->Shared = true;
  fonts.SharedFaces.push_back(face.get());
  return face.release();
}

void ZFontFace::Release() {
  if (!Shared) {
    delete this;
    return;
  }
  ZScopedLock hold(ZFontLibrary::Lock());
  if (RefCount.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
  ZFontLibrary::Forget(&ZFontLibrary::SharedFaces, this);
  delete this;
}

void ZFontFace::LoadFromFile(const ZString& path) {
  try {
    // Reading a pipe or a device would not end; a missing file gets the stream's error.
    const ZPlatformFileKind kind = ZPlatformGetFileKind(PathUnits(path), true);
    if (kind != ZPlatformFileKind::kFile && kind != ZPlatformFileKind::kNone) ThrowInvalidFont(0);
    ZFileStream file(path, ZFileStream::kRead);
    LoadFromStream(file);
    Path = path;
  } catch (...) {
    FileData.Clear();
    throw;
  }
}

void ZFontFace::LoadFromStream(ZStream& stream) {
  CloseFace();
  FileData.Clear();
  try {
    if (CopyStream(stream, FileData, kMaxFileBytes + 1) > kMaxFileBytes) ThrowInvalidFont(0);
    LoadFromMemory(FileData.GetData(), FileData.GetLength());
  } catch (...) {
    FileData.Clear();
    throw;
  }
}

void ZFontFace::LoadFromMemory(const uint8_t* data, int32_t size) {
  CloseFace();
  FT_Face face = nullptr;
  {
    ZScopedLock hold(ZFontLibrary::Lock());
    ZFontLibrary& fonts = ZFontLibrary::Get();
    fonts.OpenFaces.reserve(fonts.OpenFaces.size() + 1);
    const int32_t error = ZFreeType::Get().NewMemoryFace(ZFontLibrary::FreeType(), data, size, &face);
    if (error != 0 || !face) ThrowInvalidFont(error);
    face_ = face;
    fonts.OpenFaces.push_back(this);
  }
  try {
    SetFromFace(face_);
  } catch (...) {
    CloseFace();
    throw;
  }
  Ascent = Descent = LineHeight = 0;
}

void ZFontFace::ApplySyntheticStyles(bool italic, bool bold) {
  const bool slant = italic && !Italic;
  const bool widen = bold && !Bold;
  if (!slant && !widen) return;
  if (face_) ZFreeType::Get().SetTransform(face_, widen ? 0x14000 : 0x10000, slant ? 0x4000 : 0, 0, 0x10000);
  if (slant) Italic = true;
  if (widen) Bold = true;
}

void ZFontFace::SetSize(double height, double width) {
  if (!face_ || !std::isfinite(height) || !std::isfinite(width)) ThrowSize();
  ZFreeType& ft = ZFreeType::Get();
  for (double h = height;;) {
    int32_t error = 1;
    int64_t w = 0, v = 0;
    if (width < 0 || h < 0) {
      if (ToSize(-width, 1, w) && ToSize(-h, 1, v)) error = ft.SetPixelSizes(face_, uint32_t(w), uint32_t(v));
    } else if (ToSize(width, 64, w) && ToSize(h, 64, v)) {
      error = ft.SetCharSize(face_, w, v);
    }
    if (error == 0 && face_->size && face_->size->metrics.height > 0) {
      const FT_Size_Metrics& m = face_->size->metrics;
      Ascent = int32_t(m.ascender / 64);
      Descent = -int32_t(m.descender / 64);
      LineHeight = std::max(int32_t(m.height >> 6), Ascent + Descent);
      Height = h;
      Width = width;
      return;
    }
    h *= kSizeStep;
    if (!(h > 1.0)) ThrowSize();
  }
}

const ZGlyph* ZFontFace::FindOrLoadGlyph(uint16_t code) {
  if (code < 256) {
    ZGlyph& glyph = direct_[code];
    ZScopedLock hold(Lock);
    if (!glyph.Loaded.load(std::memory_order_relaxed)) LoadGlyph(code, glyph);
    return &glyph;
  }
  ZScopedLock hold(Lock);
  if (ZGlyph* found = glyphMap_.Find(code)) return found;
  auto glyph = std::make_unique<ZGlyph>();
  LoadGlyph(code, *glyph);
  glyphMap_.Insert(code, glyph.get());
  return glyph.release();
}

void ZFontFace::LoadGlyph(uint16_t code, ZGlyph& glyph) {
  // Loaded whatever happens below (a failure is not retried), and published last.
  struct Publish {
    ZGlyph& glyph;
    ~Publish() { glyph.Loaded.store(true, std::memory_order_release); }
  } publish{glyph};
  if (!face_) return;
  ZFreeType& ft = ZFreeType::Get();
  glyph.GlyphIndex = ft.GetCharIndex(face_, code);
  if (glyph.GlyphIndex == 0) return;
  if (ft.LoadGlyph(face_, glyph.GlyphIndex, ZFreeType::kLoadForceAutoHint) != 0) return;
  FT_GlyphSlot slot = face_->glyph;
  // What FT_LOAD_RENDER would do (a failed render fails the load), except that an
  // outline whose coverage would be absurdly large keeps its advance and gets no mask.
  bool rendered = slot->format == FT_GLYPH_FORMAT_BITMAP;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const int64_t w = (int64_t(box.xMax) - box.xMin) / 64 + 2;
    const int64_t h = (int64_t(box.yMax) - box.yMin) / 64 + 2;
    if (w * h <= kMaxGlyphPixels) {
      if (ft.RenderGlyph(face_) != 0) return;
      rendered = true;
    }
  }
  glyph.AdvanceX = int32_t(slot->advance.x);
  glyph.AdvanceY = int32_t(slot->advance.y / 64);
  if (!rendered) return;
  glyph.BitmapLeft = slot->bitmap_left;
  glyph.BitmapTop = slot->bitmap_top;
  glyph.SetMask(MaskFromBitmap(slot->bitmap));
}

void ZFontFace::CloseFace() {
  if (!face_) return;
  ZScopedLock hold(ZFontLibrary::Lock());
  ZFreeType::Get().DoneFace(face_);
  face_ = nullptr;
  ZFontLibrary::Forget(&ZFontLibrary::OpenFaces, this);
}
