// ZFreeType.h
//
// The FreeType calls the fonts make, behind one replaceable object: the default forwards
// each call to FreeType unchanged; a test installs a subclass that counts or refuses
// calls and forwards the rest to the default.
//
//   FT_Face face = nullptr;
//   if (ZFreeType::Get().NewMemoryFace(library, data, size, &face) != 0) ...;
//   uint32_t index = ZFreeType::Get().GetCharIndex(face, 'A');
//
// The calls are FreeType's and keep its threading rules: callers serialise the calls on
// one face, and the face-creating and face-closing calls on one library. Installing is
// not synchronised: a test installs before it uses fonts and restores afterwards.
#pragma once

#include <cstdint>

struct FT_FaceRec_;
struct FT_LibraryRec_;

class ZFreeType {
public:
  // FreeType's load flag FT_LOAD_FORCE_AUTOHINT (0x20); with FT_LOAD_RENDER (4) 0x24.
  static constexpr int32_t kLoadForceAutoHint = 0x20;
  // FreeType's FT_Err_Unknown_File_Format.
  static constexpr int32_t kUnknownFileFormat = 2;

  virtual ~ZFreeType();

  // Each returns FreeType's error code (0 = success) where FreeType has one.
  virtual int32_t NewMemoryFace(FT_LibraryRec_* library, const uint8_t* data, int32_t size, FT_FaceRec_** face);
  // `path` is the file's system path (UTF-8 here); face index 0.
  virtual int32_t NewFace(FT_LibraryRec_* library, const char* path, FT_FaceRec_** face);
  virtual void DoneFace(FT_FaceRec_* face);
  // The 16.16 matrix {xx, xy, yx, yy}, no offset.
  virtual void SetTransform(FT_FaceRec_* face, int32_t xx, int32_t xy, int32_t yx, int32_t yy);
  // 26.6 sizes at FreeType's default resolution (72 dpi).
  virtual int32_t SetCharSize(FT_FaceRec_* face, int64_t width, int64_t height);
  virtual int32_t SetPixelSizes(FT_FaceRec_* face, uint32_t width, uint32_t height);
  virtual uint32_t GetCharIndex(FT_FaceRec_* face, uint32_t code);
  virtual int32_t LoadGlyph(FT_FaceRec_* face, uint32_t glyphIndex, int32_t loadFlags);
  // Renders the face's glyph slot in the default 8-bit anti-aliased mode (what the load
  // flag FT_LOAD_RENDER does after loading).
  virtual int32_t RenderGlyph(FT_FaceRec_* face);

  // The installed object (the forwarding default when none is).
  static ZFreeType& Get();
  // Installs `calls` (null restores the default); returns the previous one.
  static ZFreeType* Install(ZFreeType* calls);
  // The forwarding default itself, for subclasses that pass calls on.
  static ZFreeType& Default();
};
