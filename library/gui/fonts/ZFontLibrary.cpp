#include "library/gui/fonts/ZFontLibrary.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/fonts/ZFontFace.h"
#include "library/gui/fonts/ZFreeType.h"
#include "library/io/module/ZFontEngine.h"

#include <algorithm>

namespace {

// Under the font lock.
ZFontLibrary* g_state = nullptr;

} // namespace

ZCriticalSection& ZFontLibrary::Lock() { return ZSharedResources::Instance().FontLock(); }

ZFontLibrary& ZFontLibrary::Get() {
  if (!g_state) {
    auto* state = new ZFontLibrary;
    ZSharedResources::Instance().Fonts().Add(state);
    g_state = state;
  }
  return *g_state;
}

FT_LibraryRec_* ZFontLibrary::FreeType() { return GetFontEngineLibrary(); }

ZFontLibrary::~ZFontLibrary() {
  ZScopedLock hold(Lock());
  if (g_state == this) g_state = nullptr;
  // FreeType is about to end: no face may outlive it. Fonts still holding a face keep a
  // valid object that finds no new glyphs.
  for (ZFontFace* face : OpenFaces) {
    if (face->face_) ZFreeType::Get().DoneFace(face->face_);
    face->face_ = nullptr;
  }
}

void ZFontLibrary::Forget(std::vector<ZFontFace*> ZFontLibrary::*list, ZFontFace* face) {
  if (!g_state) return;
  std::vector<ZFontFace*>& faces = g_state->*list;
  auto it = std::find(faces.begin(), faces.end(), face);
  if (it != faces.end()) faces.erase(it);
}
