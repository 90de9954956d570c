// ZTextLayout.h
//
// Lays a text source out in a rectangle and hands out one positioned glyph after the
// other. Lines break after blanks to fit the width (or not at all with kSingleLine); each
// line is aligned left, centred, right or justified, and the block of lines is placed at
// the top, the centre or the bottom. The constructor measures the whole text (line count,
// total height, widest line); each line is measured again when it is started.
//
//   ZPlainTextSource source(text, &font);
//   ZTextLayout layout(10, 10, 209, 49, &source, ZTextLayout::kCenter | ZTextLayout::kVCenter);
//   ZLayoutGlyph g;
//   while (layout.NextGlyph(&g)) if (g.Mask) Paint(g.MaskX, g.MaskY, *g.Mask);
//
// The same class measures: GetHeightForWidth, GetMinimalWidth, GetWidestWord,
// GetWidthForHeight. A layout is a value on its user's stack, valid while its source and
// fonts are; it allocates nothing (glyphs come from the faces' caches) and nothing fails.
// Arithmetic is that of int32 with divisions truncating toward zero; sums that would leave
// the int32 range stop at its ends.
#pragma once

#include "library/gui/fonts/ZLayoutGlyph.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>

class ZGlyph;
class ZTextSource;

class ZTextLayout {
public:
  // Layout flags (one byte).
  enum : uint8_t {
    kCenter = 0x01,
    kRight = 0x02,
    kJustify = 0x03,
    kBottom = 0x04,
    kVCenter = 0x08,
    kSingleLine = 0x10,
  };
  // The largest coordinate of the measuring layouts' unbounded rectangles.
  static constexpr int32_t kUnbounded = 2147483645; // 2^31 - 3

  // Measures the whole text and starts the first line.
  ZTextLayout(int32_t left, int32_t top, int32_t right, int32_t bottom, ZTextSource* source, uint8_t flags);

  // Fills the next record; false when the text is exhausted or the next line would start
  // below the rectangle (a line starting inside it is produced whole).
  bool NextGlyph(ZLayoutGlyph* out);

  // TotalHeight at the width (rectangle 0, 0, width - 1, 2^31 - 2) with the flags;
  // *maxLineWidth (when given) receives the widest line.
  static int32_t GetHeightForWidth(ZTextSource* source, int32_t width, int32_t* maxLineWidth, uint8_t flags);
  // Single line: the whole line's width; otherwise the widest word.
  static int32_t GetMinimalWidth(ZTextSource* source, uint8_t flags);
  // The widest run of characters above 32 (inline objects count with their width).
  static int32_t GetWidestWord(ZTextSource* source);
  // The narrowest wrapping width at which the text is no taller than maxHeight, found by
  // bisection between the widest word and the unwrapped width.
  static int32_t GetWidthForHeight(ZTextSource* source, int32_t maxHeight, uint8_t flags);

  int32_t X = 0;
  int32_t Y = 0;
  int32_t LineAscent = -1;
  int32_t LineWidth = 0;
  int32_t LineHeight = 0;
  int32_t LineStep = 0;
  int32_t LineFontHeight = 0;
  int32_t GlyphsLeft = -1;
  int32_t LineLength = 0;
  bool LineEndsInBreak = false;
  const ZGlyph* CurrentGlyph = nullptr;
  bool AtEnd = false;
  ZTextSource* Source = nullptr;
  int32_t Gaps = 0;
  int32_t ExtraLeft = 0;
  int32_t ExtraPerCharacter = 0;
  ZRect Rect;
  int32_t NextLineTop = 0;
  int32_t RectWidth = 0;
  int32_t RectHeight = 0;
  int32_t Consumed = 0;
  int32_t TotalHeight = 0;
  int32_t MaxLineWidth = 0;
  int32_t LineCount = 0;
  int32_t LineIndex = 0;
  uint8_t Flags = 0;

private:
  // Each reads the source through a reader: the source's own operations, or straight
  // from the string of a plain source.
  void MeasureLine(int32_t maxWidth);
  void MeasureSingleLine();
  void StartLine();
  bool NextGlyphInLine(ZLayoutGlyph* out);
  template <class Reader>
  void MeasureLineWith(Reader& reader, int32_t maxWidth);
  template <class Reader>
  void MeasureSingleLineWith(Reader& reader);
  template <class Reader>
  bool NextGlyphInLineWith(Reader& reader, ZLayoutGlyph* out);
};
