#include "library/io/module/ZFontEngine.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZSharedResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Under the registry's font lock.
int32_t g_users = 0;
FT_Library g_library = nullptr;

} // namespace

void AcquireFontEngine() {
  ZScopedLock hold(ZSharedResources::Instance().FontLock());
  if (g_users++ > 0) return;
  if (FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
}

void ReleaseFontEngine() {
  ZSharedResources& shared = ZSharedResources::Instance();
  ZScopedLock hold(shared.FontLock());
  if (g_users == 0 || --g_users > 0) return;
  // Font objects hold faces of this library: they go first.
  shared.Fonts().Clear();
  if (g_library) FT_Done_FreeType(g_library);
  g_library = nullptr;
}

FT_LibraryRec_* GetFontEngineLibrary() {
  ZScopedLock hold(ZSharedResources::Instance().FontLock());
  return g_library;
}

int32_t GetFontEngineUserCount() {
  ZScopedLock hold(ZSharedResources::Instance().FontLock());
  return g_users;
}
