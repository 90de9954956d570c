/*
 * Connects a font to its face and measures text with it. Set looks the description up among the
 * installed fonts and takes a shared face, LoadFromStream builds a face of the font's own, and
 * Clear gives up either kind. The measuring methods sum Advance per character and need a Face. The
 * static methods pass on to the process-wide font library.
 */
#include "library/gui/fonts/ZFont.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/fonts/ZFontLibrary.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/io/module/ZFontEngine.h"

#include <memory>

ZFont::~ZFont() { Clear(); }

void ZFont::Set(const ZFontDescription& description) {
  // After a failed load Face is null, so asking again with the same description tries again.
  if (Face && description.SameAs(Description)) return;
  Description = description;
  ZFontRecord record;
  FindSystemFont(description.FaceName, description.Bold, description.Italic, description.AcceptOtherStyle, record);
  // The request's style, not the found face's: a missing style is synthesised.
  record.Italic = description.Italic;
  record.Bold = description.Bold;
  // The lookup may throw and must come first to leave the old face usable. Acquire may throw too,
  // and by then Face is null and not a released pointer.
  Clear();
  Face = ZFontFace::Acquire(record, description.Height, description.Width);
}

void ZFont::LoadFromStream(ZStream& stream, bool bold, bool italic, double height, double width) {
  Clear();
  // Stored before loading, so that a face whose loading throws still belongs to the font and Clear
  // frees it.
  Face = new ZFontFace;
  Face->LoadFromStream(stream);
  Face->ApplySyntheticStyles(italic, bold);
  Face->SetSize(height, width);
}

void ZFont::Clear() {
  ZGuardVoid("ZFont::Clear", [&] {
    if (!Face) return;
    Face->Release();
    Face = nullptr;
  });
}

int32_t ZFont::GetTextWidth(const ZString& text) const {
  int64_t width = 0;
  for (int32_t i = 0, n = text.Length(); i < n; ++i) width += Advance(text.At(i));
  return ZSaturate32(width);
}

int32_t ZFont::FitWords(const ZString& text, int32_t maxWidth, int32_t* width) const {
  const int32_t n = text.Length();
  int64_t w = 0, breakWidth = 0;
  int32_t i = 0, breakAt = 0;
  while (i < n) {
    const char16_t c = text.At(i);
    if (c <= 32) {
      // Noted before the width test, so a blank that no longer fits still ends the line: with
      // advances of 5 and a maxWidth of 10, "ab c" returns 3 and a width of 10.
      breakAt = i + 1;
      breakWidth = w;
      if (c == 10) break;
      if (c < 32 && c != 9) {
        ++i;
        continue;
      }
    }
    const int64_t next = w + Advance(c);
    if (next > maxWidth) break;
    w = next;
    ++i;
  }
  // Either the whole text fits or there is no blank to break at. The result is 0 when not even the
  // first character fits.
  if (i >= n || breakAt == 0) {
    if (width) *width = int32_t(w);
    return i;
  }
  if (width) *width = int32_t(breakWidth);
  return breakAt;
}

int32_t ZFont::FitCharacters(const ZString& text, int32_t maxWidth, int32_t* width) const {
  const int32_t n = text.Length();
  int64_t w = 0;
  int32_t i = 0;
  for (; i < n; ++i) {
    const char16_t c = text.At(i);
    // The line feed is not counted, whereas FitWords includes it in its result.
    if (c == 10) break;
    if (c < 32 && c != 9) continue;
    const int64_t next = w + Advance(c);
    if (next > maxWidth) break;
    w = next;
  }
  if (width) *width = int32_t(w);
  return i;
}

void ZFont::InitializeLibrary() { AcquireFontEngine(); }

void ZFont::FinalizeLibrary() { ReleaseFontEngine(); }

ZSystemFontList& ZFont::GetInstalledFonts() {
  // The lock covers only reaching the list. The reference outlasts it, but not the last
  // FinalizeLibrary.
  ZScopedLock hold(ZFontLibrary::Lock());
  return ZFontLibrary::Get().Installed;
}

void ZFont::FindSystemFont(const ZString& faceName, bool bold, bool italic, bool acceptOtherStyle,
                           ZFontRecord& result) {
  GetInstalledFonts().Find(faceName, bold, italic, acceptOtherStyle, result);
}

void ZFont::ScanSystemFontsOnce() { GetInstalledFonts().ScanOnce(); }

void ZFont::ReScanSystemFonts() { GetInstalledFonts().ReScan(); }
