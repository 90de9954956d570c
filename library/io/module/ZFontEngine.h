// ZFontEngine.h
//
// The process-wide FreeType library, counted by its users: every module object is one.
// The first user starts FreeType; the last one deletes the registry's font objects and
// ends it. Fonts open their faces through GetFontEngineLibrary.
//
//   AcquireFontEngine();
//   FT_Library library = GetFontEngineLibrary();   // null when FreeType failed to start
//   ReleaseFontEngine();
//
// Any thread; serialised by the registry's font lock. A FreeType failure is not reported:
// the library handle just stays null.
#pragma once

#include <cstdint>

struct FT_LibraryRec_;

// One more user; the first starts FreeType.
void AcquireFontEngine();
// One user less; the last deletes the font list's objects and ends FreeType. Without
// users: nothing.
void ReleaseFontEngine();
// The FreeType library while the engine has users, else null.
FT_LibraryRec_* GetFontEngineLibrary();
int32_t GetFontEngineUserCount();
