// ZFontFace.h
//
// A loaded FreeType face at one size, with the cache of its rendered glyphs. Faces loaded
// by name are shared: ZFontFace::Acquire returns the face for a file, face name, style and
// size from the process-wide face list (loading it the first time) with one more
// reference, and Release gives it back. Faces loaded from a stream are private to the
// ZFont that made them. The font file's bytes stay in FileData, from which FreeType reads.
//
//   ZFontRecord request;                      // from ZFont::FindSystemFont
//   ZFontFace* face = ZFontFace::Acquire(request, -12, 0);
//   const ZGlyph* g = face->GetGlyph(u'A');   // rendered once, then cached
//   face->Release();
//
// Threads: the face list is guarded by one process-wide lock (the registry's font lock,
// which also serialises FreeType's face creation and closing); each face's Lock guards its
// glyph cache and every glyph load; RefCount changes atomically. Loading and sizing run
// before a face is published. Glyph records are read without a lock once returned.
#pragma once

#include "library/core/containers/ZIntHashMap.h"
#include "library/core/sync/ZCriticalSection.h"
#include "library/gui/fonts/ZFontRecord.h"
#include "library/gui/fonts/ZGlyph.h"
#include "library/io/stream/ZMemoryStream.h"

#include <atomic>
#include <cstdint>

struct FT_FaceRec_;

class ZFontFace : public ZFontRecord {
public:
  // Largest font file taken into memory.
  static constexpr int32_t kMaxFileBytes = int32_t(256) << 20;

  ZFontFace() = default;
  ZFontFace(const ZFontFace&) = delete;
  ZFontFace& operator=(const ZFontFace&) = delete;
  // Deletes the glyph records and their masks and closes the FreeType face.
  ~ZFontFace() override;

  // The shared face for the request's file, face name, style and size (sizes within
  // 1e-4), with one more reference; a new face is loaded from request.Path, given the
  // request's synthetic styles, sized and appended to the list. A failed load leaves the
  // list unchanged and passes its exception on.
  static ZFontFace* Acquire(const ZFontRecord& request, double height, double width);
  // One reference less: a private face is deleted at once, a shared one when its last
  // reference goes (it leaves the list then).
  void Release();

  // Reads the whole file (a regular file of at most kMaxFileBytes) into FileData and
  // loads the face from it; Path becomes `path`. A failure empties FileData and throws.
  void LoadFromFile(const ZString& path);
  // FreeType's face over the caller's bytes (which must outlive the face); FaceName and
  // the style from the face, metrics 0 until SetSize. Throws (code 256) "Invalid file
  // contents. Unknown font file format." for a format FreeType does not know, "Invalid
  // file contents. Invalid font file format." for other failures, and the errors of
  // ZFontRecord::SetFromFace.
  void LoadFromMemory(const uint8_t* data, int32_t size);
  // Takes the stream's bytes (at most kMaxFileBytes) into FileData and loads from them.
  void LoadFromStream(ZStream& stream);
  // The transform for a synthetic italic (shear 0x4000) and bold (width 0x14000) where
  // the face lacks that style; sets Italic and Bold accordingly.
  void ApplySyntheticStyles(bool italic, bool bold);
  // Sizes the face (see ZFontDescription for the signs); a size FreeType refuses is
  // retried at 0.9 times the height while that stays above 1.0, then throws "Unable to
  // accept required font size.". Sets Ascent, Descent, LineHeight, Height and Width.
  void SetSize(double height, double width);
  // The record of a character code, rendered on first request (under Lock). Never null.
  // A loaded record of the codes 0-255 is found without the lock: it never changes again.
  const ZGlyph* GetGlyph(uint16_t code) {
    if (code < 256 && direct_[code].Loaded.load(std::memory_order_acquire)) return &direct_[code];
    return FindOrLoadGlyph(code);
  }

  bool HasFace() const { return face_ != nullptr; }
  FT_FaceRec_* GetFreeTypeFace() const { return face_; }
  // Glyph records made from 256 up (for tests of the cache).
  int32_t GetMappedGlyphCount() const { return glyphMap_.Count(); }

  std::atomic<int32_t> RefCount{0};
  bool Shared = false;
  ZCriticalSection Lock;
  ZMemoryStream FileData;
  double Height = 0;
  double Width = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t LineHeight = 0;

private:
  friend class ZFontLibrary;

  const ZGlyph* FindOrLoadGlyph(uint16_t code);
  void LoadGlyph(uint16_t code, ZGlyph& glyph);
  void CloseFace();

  FT_FaceRec_* face_ = nullptr;
  ZGlyph direct_[256];
  ZIntHashMap<ZGlyph> glyphMap_;
};
