// ZPlainTextSource.h
//
// One string in one font as a text source: every item is a character (an 8-bit text's
// bytes as codes 0-255), all in the same font.
//
//   ZPlainTextSource source(ZString("Feedback"), &font);
//
// Holds a copy of the text (strings share their storage, so this does not copy long
// texts) and borrows the font.
#pragma once

#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZTextSource.h"

class ZPlainTextSource final : public ZTextSource {
public:
  ZPlainTextSource(const ZString& text, ZFont* font) : Text(text), Font(font) {}

  bool AtEnd() override { return Position >= Text.Length(); }
  bool IsCharacter() override { return true; }
  ZFont* GetCharacter(uint16_t* code) override {
    *code = Text.At(Position++);
    return Font;
  }
  void GetObject(int32_t* width, int32_t* height) override {
    *width = 0;
    *height = 0;
  }
  void Seek(int32_t position) override { Position = position; }
  bool GetPlainText(const ZString** text, ZFont** font, int32_t* position) const override {
    *text = &Text;
    *font = Font;
    *position = Position;
    return true;
  }

  ZString Text;
  ZFont* Font;
  int32_t Position = 0;
};
