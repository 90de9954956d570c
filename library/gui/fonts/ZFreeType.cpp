/*
 * Forwards each virtual call to FreeType and hands back its result untouched. Callers reach the
 * object through Get, which follows the pointer last given to Install and falls back to the
 * function-local default while that pointer is null.
 */
#include "library/gui/fonts/ZFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Borrowed and not deleted here, so an installed object must stay alive until another call to
// Install replaces it.
ZFreeType* g_installed = nullptr;

} // namespace

ZFreeType::~ZFreeType() = default;

int32_t ZFreeType::NewMemoryFace(FT_LibraryRec_* library, const uint8_t* data, int32_t size, FT_FaceRec_** face) {
  return FT_New_Memory_Face(library, data, size, 0, face);
}

int32_t ZFreeType::NewFace(FT_LibraryRec_* library, const char* path, FT_FaceRec_** face) {
  return FT_New_Face(library, path, 0, face);
}

void ZFreeType::DoneFace(FT_FaceRec_* face) { FT_Done_Face(face); }

void ZFreeType::SetTransform(FT_FaceRec_* face, int32_t xx, int32_t xy, int32_t yx, int32_t yy) {
  FT_Matrix matrix;
  matrix.xx = xx;
  matrix.xy = xy;
  matrix.yx = yx;
  matrix.yy = yy;
  // FreeType keeps its own copy of the matrix, so a local one will do.
  FT_Set_Transform(face, &matrix, nullptr);
}

int32_t ZFreeType::SetCharSize(FT_FaceRec_* face, int64_t width, int64_t height) {
  return FT_Set_Char_Size(face, FT_F26Dot6(width), FT_F26Dot6(height), 0, 0);
}

int32_t ZFreeType::SetPixelSizes(FT_FaceRec_* face, uint32_t width, uint32_t height) {
  return FT_Set_Pixel_Sizes(face, width, height);
}

uint32_t ZFreeType::GetCharIndex(FT_FaceRec_* face, uint32_t code) { return FT_Get_Char_Index(face, code); }

int32_t ZFreeType::LoadGlyph(FT_FaceRec_* face, uint32_t glyphIndex, int32_t loadFlags) {
  return FT_Load_Glyph(face, glyphIndex, loadFlags);
}

int32_t ZFreeType::RenderGlyph(FT_FaceRec_* face) { return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL); }

ZFreeType& ZFreeType::Default() {
  static ZFreeType calls;
  return calls;
}

ZFreeType& ZFreeType::Get() { return g_installed ? *g_installed : Default(); }

ZFreeType* ZFreeType::Install(ZFreeType* calls) {
  ZFreeType* previous = g_installed;
  g_installed = calls;
  // Null when the default was in use; passing the result back to Install restores the earlier
  // state in both cases.
  return previous;
}
