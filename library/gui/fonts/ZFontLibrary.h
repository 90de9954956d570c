// ZFontLibrary.h
//
// The process-wide font state: the shared face list, every face that holds a FreeType
// face, and the installed-face list. It lives in the registry's font objects, so the
// font engine's last release (ZFont::FinalizeLibrary) deletes it before FreeType ends:
// the faces still in use are closed then (their glyph records stay readable, no new glyph
// loads) and deleted by their last reference, and the installed list is emptied and
// marked unscanned. The next use makes a new state.
//
//   ZScopedLock hold(ZFontLibrary::Lock());
//   ZFontLibrary& fonts = ZFontLibrary::Get();
//
// Lock is the registry's font lock (re-entrant): it guards the face lists and every
// FreeType call that makes or closes a face. The installed list is used by the GUI thread
// only and read without it.
#pragma once

#include "library/gui/fonts/ZSystemFontList.h"
#include "library/io/module/ZSharedResources.h"

#include <vector>

class ZCriticalSection;
class ZFontFace;
struct FT_LibraryRec_;

class ZFontLibrary : public ZRegisteredObject {
public:
  static ZCriticalSection& Lock();
  // The state, made on first use. Hold Lock.
  static ZFontLibrary& Get();
  // The font engine's FreeType library, null while the engine has no users.
  static FT_LibraryRec_* FreeType();

  ~ZFontLibrary() override;

  // Under Lock: the list of shared faces, in the order they were made.
  std::vector<ZFontFace*> SharedFaces;
  // Under Lock: every face holding a FreeType face (shared and private).
  std::vector<ZFontFace*> OpenFaces;
  ZSystemFontList Installed;

  // Removes a face from a list when it is there; nothing without a state. Hold Lock.
  static void Forget(std::vector<ZFontFace*> ZFontLibrary::*list, ZFontFace* face);

private:
  ZFontLibrary() = default;
};
