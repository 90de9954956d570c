// ZRichTextRunSource.h
//
// The text source over one paragraph's runs for ZTextLayout: characters in each run's
// font, inline objects at their natural size, and, while a layout reads, the colour and
// inverse video of the run being read (its format: the style colour of the run's colour
// kind, an explicit colour adapted to the style at the text colour's brightness, the run
// alpha on top).
//
//   ZRichTextRunSource source(context, paragraph);
//   ZTextLayout layout(x1, y1, x2, y2, &source, paragraph.Flags);
//   while (layout.NextGlyph(&glyph)) Draw(glyph, source.Color);
//
// Borrows the context and the paragraph for one pass. GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/fonts/ZTextSource.h"

#include <cstdint>

class ZRichTextContext;
class ZRichTextParagraph;
class ZRichTextRun;

class ZRichTextRunSource final : public ZTextSource {
public:
  ZRichTextRunSource(const ZRichTextContext& context, const ZRichTextParagraph& paragraph);

  bool AtEnd() override;
  bool IsCharacter() override;
  ZFont* GetCharacter(uint16_t* code) override;
  void GetObject(int32_t* width, int32_t* height) override;
  void Seek(int32_t position) override;

  // The run the last item came from.
  ZRichTextRun* CurrentRun() const;
  // A run's format as painted.
  static ZColor RunColor(const ZRichTextContext& context, const ZRichTextRun& run);

  const ZRichTextContext& Context;
  const ZRichTextParagraph& Paragraph;
  int32_t Position = 0;
  int32_t RunIndex = 0;
  ZFont* Font = nullptr;
  ZColor Color = ZColor::FromValue(0xFFFFFFFFu);
  bool Inverted = false;

private:
  void LoadFormat();

  ZRichTextRun* run_ = nullptr;
  // The current run's characters, read straight.
  const char* ansi_ = nullptr;
  const char16_t* wide_ = nullptr;
  int32_t runLength_ = 0;
};
