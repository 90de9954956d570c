// ZTextSource.h
//
// What a text layout reads: a sequence of items, each a character drawn in a font or an
// inline object of a given size, with a read position counted in items. Plain strings
// (ZPlainTextSource) and rich-text documents implement it, so both are laid out by the
// one algorithm of ZTextLayout.
//
//   ZPlainTextSource source(text, &font);
//   ZTextLayout layout(0, 0, 299, 99, &source, 0);
//
// A source is read by one layout at a time, on the thread that lays out.
#pragma once

#include <cstdint>

class ZFont;
class ZString;

class ZTextSource {
public:
  virtual ~ZTextSource();
  // No item is left.
  virtual bool AtEnd() = 0;
  // The next item is a character (else an inline object).
  virtual bool IsCharacter() = 0;
  // Reads the next character into *code and returns its font.
  virtual ZFont* GetCharacter(uint16_t* code) = 0;
  // Reads the next inline object and gives its size in pixels.
  virtual void GetObject(int32_t* width, int32_t* height) = 0;
  // Sets the read position, in items from the start.
  virtual void Seek(int32_t position) = 0;
  // For a source whose items are all characters of one string in one font: the string,
  // the font and the read position, so that a layout may read them directly (false, and
  // the outputs untouched, for any other source).
  virtual bool GetPlainText(const ZString** text, ZFont** font, int32_t* position) const;
};
