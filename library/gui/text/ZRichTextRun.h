// ZRichTextRun.h
//
// A piece of a paragraph in one format: text, or one inline object (whose text is one
// blank), with the font index, colour kind, explicit colour, alpha and inverse video
// that were in force when the mark-up reached it.
//
//   ZRichTextRun* run = paragraph->Runs.Add(new ZRichTextRun);
//   run->Text = ZString("Gain");
//   run->Font = 1;                        // bold
//
// Owns its object; copying clones it. GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>
#include <memory>

class ZRichTextObject;

class ZRichTextRun {
public:
  ZRichTextRun();
  ZRichTextRun(const ZRichTextRun& other);
  ZRichTextRun& operator=(const ZRichTextRun&) = delete;
  ~ZRichTextRun();

  std::unique_ptr<ZRichTextObject> Object;
  ZString Text;
  // A standard font index (0 normal ... 7 large4); -1 the default font.
  int32_t Font = -1;
  // -1 the default colour; 0 text, 1 shape, 2 red, 3 green, 4 blue.
  int32_t ColorKind = -1;
  // Alpha 0: none.
  ZColor Explicit;
  uint8_t Alpha = 255;
  uint8_t Inverted = 0;
};
