// ZFont.h
//
// The font object that controls, styles and contents hold: a description of the face it
// asks for, three layout adjustments of its own (extra spacing between characters in
// 1/64 pixel, a vertical shift of the glyphs, extra space between lines), an upper-case
// switch, and a counted reference to a loaded face. Faces loaded by name (Set) are shared
// between all fonts asking for the same face, style and size; a face loaded from a stream
// (fonts kept in resources) is the font's own.
//
// Every text measurement uses one character advance: (glyph advance in 1/64 pixel +
// Spacing) / 64, truncated toward zero, per character, summed in whole pixels.
//
//   ZFontDescription d;
//   d.FaceName = "Roboto";
//   d.Height = -13;
//   ZFont font;
//   font.Set(d);                         // throws when no such face is installed
//   int32_t w = font.GetTextWidth("Feedback");
//
// Everything that measures or looks glyphs up needs a face: callers test Face first.
// One font is changed by one thread at a time; measuring may run on any thread (the
// face's glyph cache has its own lock). Set and LoadFromStream allocate and read files.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZFontDescription.h"
#include "library/gui/fonts/ZFontFace.h"

#include <cstdint>

class ZAlphaMask;
class ZFontRecord;
class ZStream;
class ZSystemFontList;

class ZFont {
public:
  ZFont() = default;
  ZFont(const ZFont&) = delete;
  ZFont& operator=(const ZFont&) = delete;
  // Clear.
  virtual ~ZFont();

  // Loads the installed face the description names, unless the font already has a face
  // for the same description (ZFontDescription::SameAs). The lookup's failures
  // (FindSystemFont) leave the previous face in place; a failure to load the file leaves
  // the font without a face. All failures pass to the caller.
  void Set(const ZFontDescription& description);
  // Clears, then loads a private face from all bytes of the stream, with synthetic bold
  // and italic where the face lacks them, at the size. On a failure the font keeps a face
  // that has no FreeType face (it measures 0 and draws nothing) and the exception passes.
  void LoadFromStream(ZStream& stream, bool bold, bool italic, double height, double width);
  // Releases the face; Face becomes null. Never throws (a failure is reported unless it is
  // a ZException, and leaves Face).
  void Clear();

  // The glyph record of a character (a..z as A..Z with UpperCase). Needs a face.
  const ZGlyph* GetGlyph(uint16_t code) const {
    if (UpperCase && code >= u'a' && code <= u'z') code = uint16_t(code - 32);
    return Face->GetGlyph(code);
  }
  // The advance of a character in whole pixels.
  int32_t Advance(uint16_t code) const { return int32_t((int64_t(GetGlyph(code)->AdvanceX) + Spacing) / 64); }

  // The sum of the advances of all characters (none treated specially).
  int32_t GetTextWidth(const ZString& text) const;
  // How many characters of a line show within maxWidth when lines break after blanks:
  // the characters up to and with the last blank before the cut, or, without one, those
  // that fit. A line feed ends the line; controls other than the tab take no room.
  // *width (when given) receives the width of the characters shown (a final blank's not).
  int32_t FitWords(const ZString& text, int32_t maxWidth, int32_t* width) const;
  // How many characters fit within maxWidth regardless of words, up to the first line
  // feed; controls other than the tab take no room. *width receives their width.
  int32_t FitCharacters(const ZString& text, int32_t maxWidth, int32_t* width) const;
  // Widest line and total height of the text laid out without a width limit (only line
  // feeds break). An empty text is 0 x 0.
  void GetTextExtent(const ZString& text, int32_t& width, int32_t& height) const;
  // The text on one line as a coverage mask turned a quarter: counter-clockwise it reads
  // upwards, otherwise downwards. The target becomes (text height) x (text width).
  void RenderTextToAlphaMask(const ZString& text, ZAlphaMask* target, bool counterClockwise) const;

  // Library lifetime: the framework's start-up and the module's destructor count the font
  // engine up and down; the last end deletes the installed-face list and closes every
  // face (fonts still holding one then find no new glyphs).
  static void InitializeLibrary();
  static void FinalizeLibrary();

  // The installed-face list (ZSystemFontList), process-wide, built on first use.
  static void FindSystemFont(const ZString& faceName, bool bold, bool italic, bool acceptOtherStyle,
                             ZFontRecord& result);
  static void ScanSystemFontsOnce();
  static void ReScanSystemFonts();
  static ZSystemFontList& GetInstalledFonts();

  ZFontFace* Face = nullptr;
  int32_t Spacing = 0;
  int32_t VerticalShift = 0;
  int32_t VerticalSpace = 0;
  bool UpperCase = false;
  ZFontDescription Description;
};
