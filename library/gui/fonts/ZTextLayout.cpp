/*
 * Text is measured in full first, then handed out line by line. The constructor walks the source
 * to get the line count, widest line and total height, derives the vertical offset and starts the
 * first line. NextGlyph hands out the current line's items and starts the next line when they run
 * out. Starting a wrapped line seeks to it, measures it again and rewinds to its first item. All
 * of this shares the source's read position, so nothing else may move it between NextGlyph calls.
 */
#include "library/gui/fonts/ZTextLayout.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/fonts/ZTextSource.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int32_t kUnboundedHeight = 2147483646; // 2^31 - 2

// The per-line maxima of the faces met so far.
struct LineMaxima {
  int32_t ascent = 0;
  int32_t height = 0;
  int32_t step = 0;
  int32_t fontHeight = 0;

  const ZFont* last = nullptr;

  void Add(const ZFont& font) {
    // The maxima depend on the font only.
    if (&font == last) return;
    last = &font;
    const ZFontFace& face = *font.Face;
    height = std::max(height, face.LineHeight);
    // The maximum starts from 0, so the step cannot turn negative: line height 15 with
    // VerticalSpace -20 leaves it at 0.
    step = std::max(step, ZSaturate32(int64_t(face.LineHeight) + font.VerticalSpace));
    fontHeight = std::max(fontHeight, face.LineHeight);
    ascent = std::max(ascent, face.Ascent);
  }
};

bool HasFace(const ZFont* font) { return font && font->Face; }

// The items of any source, through its operations.
struct SourceReader {
  ZTextSource* source;
  bool AtEnd() { return source->AtEnd(); }
  bool IsCharacter() { return source->IsCharacter(); }
  ZFont* GetCharacter(uint16_t* code) { return source->GetCharacter(code); }
  void GetObject(int32_t* width, int32_t* height) { source->GetObject(width, height); }
  void Done() {}
};

// The characters of a plain source, read straight from its 8-bit or UTF-16 units; the
// position goes back to the source when the reader is done.
template <class Unit>
struct PlainReader {
  ZTextSource* source;
  const Unit* units;
  ZFont* font;
  int32_t position;
  int32_t length;
  bool AtEnd() const { return position >= length; }
  bool IsCharacter() const { return true; }
  ZFont* GetCharacter(uint16_t* code) {
    *code = static_cast<std::make_unsigned_t<Unit>>(units[position++]);
    return font;
  }
  void GetObject(int32_t* width, int32_t* height) {
    *width = *height = 0;
    ++position;
  }
  void Done() { source->Seek(position); }
};

// f must take the reader by reference, because Done writes back the position that f has advanced.
// A void result cannot be held in a variable while Done runs, hence the two branches.
template <class Reader, class F>
auto ReadWith(Reader reader, F& f) {
  if constexpr (std::is_void_v<decltype(f(reader))>) {
    f(reader);
    reader.Done();
  } else {
    auto result = f(reader);
    reader.Done();
    return result;
  }
}

// Calls f(reader) with the fastest reader for the source.
template <class F>
auto WithReader(ZTextSource* source, F&& f) {
  const ZString* text = nullptr;
  ZFont* font = nullptr;
  int32_t position = 0;
  if (!source->GetPlainText(&text, &font, &position)) return ReadWith(SourceReader{source}, f);
  if (text->IsAnsi()) return ReadWith(PlainReader<char>{source, text->AnsiText(), font, position, text->Length()}, f);
  return ReadWith(PlainReader<char16_t>{source, text->WideText(), font, position, text->Length()}, f);
}

} // namespace

ZTextLayout::ZTextLayout(int32_t left, int32_t top, int32_t right, int32_t bottom, ZTextSource* source, uint8_t flags)
    : Source(source), Rect(left, top, right, bottom), Flags(flags) {
  RectWidth = ZSaturate32(int64_t(right) - left + 1);
  RectHeight = ZSaturate32(int64_t(bottom) - top + 1);
  if (Flags & kSingleLine) {
    LineCount = 1;
    Source->Seek(0);
    MeasureSingleLine();
    MaxLineWidth = LineWidth;
    TotalHeight = LineHeight;
  } else {
    int64_t total = 0;
    int32_t consumed = 0, lastHeight = 0, lastStep = 0;
    Source->Seek(0);
    MeasureLine(RectWidth);
    // A length of 0 means the end of the text or a first character wider than the line. Stopping
    // on both keeps the loop from measuring the same position forever.
    while (LineLength != 0) {
      consumed += LineLength;
      ++LineCount;
      total += LineStep;
      MaxLineWidth = std::max(MaxLineWidth, LineWidth);
      lastHeight = LineHeight;
      lastStep = LineStep;
      Source->Seek(consumed);
      MeasureLine(RectWidth);
    }
    // The last line counts with its height, not its step to a next line.
    if (LineCount > 0) total += int64_t(lastHeight) - lastStep;
    TotalHeight = ZSaturate32(total);
  }
  int64_t offset = 0;
  // The offset is held at 0 or more, so a block taller than the rectangle starts at its top.
  if (Flags & kVCenter) offset = std::max<int64_t>(0, (int64_t(RectHeight) - TotalHeight) / 2);
  else if (Flags & kBottom) offset = std::max<int64_t>(0, int64_t(RectHeight) - TotalHeight);
  NextLineTop = ZSaturate32(top + offset);
  Consumed = 0;
  LineIndex = 0;
  StartLine();
}

void ZTextLayout::MeasureLine(int32_t maxWidth) {
  WithReader(Source, [&](auto& reader) { MeasureLineWith(reader, maxWidth); });
}

// Reads from the source's position until an item does not fit, a line feed comes or the text ends.
// LineLength is what the line consumes, GlyphsLeft what it may produce. For "aa bb" with room for
// "aa b", the blank records the width of "aa" and sets breakCount to 3; the second b overflows, so
// 3 items are consumed and 2 produced.
template <class Reader>
void ZTextLayout::MeasureLineWith(Reader& reader, int32_t maxWidth) {
  Gaps = LineLength = ExtraPerCharacter = LineAscent = LineWidth = LineHeight = LineStep = LineFontHeight = 0;
  LineEndsInBreak = AtEnd = false;
  LineMaxima maxima;
  int32_t count = 0, breakCount = 0;
  int64_t w = 0;
  auto record = [&] {
    LineWidth = ZSaturate32(w);
    LineAscent = maxima.ascent;
    LineHeight = maxima.height;
    LineStep = maxima.step;
    LineFontHeight = maxima.fontHeight;
  };
  // The line ends before the item that does not fit: after the last break character
  // when there is one (consumed, not produced; its fields were recorded there).
  auto cut = [&] {
    if (breakCount == 0) {
      record();
      LineLength = GlyphsLeft = count;
    } else {
      LineLength = breakCount;
      GlyphsLeft = breakCount - 1;
      --Gaps;
    }
  };
  if (reader.AtEnd()) {
    LineEndsInBreak = AtEnd = true;
  } else {
    for (;;) {
      if (reader.IsCharacter()) {
        uint16_t c = 0;
        ZFont* font = reader.GetCharacter(&c);
        if (HasFace(font)) {
          maxima.Add(*font);
          bool measured = c > 32;
          if (c <= 32) {
            // Recorded before the blank's own width is added, so a break here leaves it out of
            // LineWidth. A blank that overflows is itself the break.
            record();
            if (c == 10) {
              LineEndsInBreak = true;
              // An empty line gets LineLength 1 and GlyphsLeft 0: it draws nothing, yet the
              // constructor's loop goes on, with the height of the line feed's font.
              LineLength = count + 1;
              GlyphsLeft = count;
              --Gaps;
              break;
            }
            breakCount = count + 1;
            if (c == 32 || c == 9) {
              ++Gaps;
              measured = true;
            }
          }
          if (measured) {
            const int64_t next = w + font->Advance(c);
            if (next > maxWidth) {
              cut();
              break;
            }
            w = next;
          }
        }
      } else {
        int32_t ow = 0, oh = 0;
        reader.GetObject(&ow, &oh);
        if (w + ow > maxWidth) {
          // With some width already on the line, the object moves to the next one. Otherwise it is
          // taken here and measured as maxWidth, so that the layout advances.
          if (w > 0) {
            cut();
            break;
          }
          ow = maxWidth;
        }
        w += ow;
        maxima.height = std::max(maxima.height, oh);
      }
      ++count;
      if (reader.AtEnd()) {
        LineEndsInBreak = AtEnd = true;
        record();
        LineLength = GlyphsLeft = count;
        break;
      }
    }
  }
  // Without a font there is no baseline to take, so the bottom row serves: an object 40 high gives
  // ascent 39.
  if (LineFontHeight == 0) LineAscent = LineHeight - 1;
}

void ZTextLayout::MeasureSingleLine() {
  WithReader(Source, [&](auto& reader) { MeasureSingleLineWith(reader); });
}

// Width is not tested here; a line feed or the end of the text stops the loop. The line feed is
// not counted, but its font has already entered the maxima.
template <class Reader>
void ZTextLayout::MeasureSingleLineWith(Reader& reader) {
  Gaps = LineLength = ExtraPerCharacter = LineAscent = LineWidth = LineHeight = LineStep = LineFontHeight = 0;
  GlyphsLeft = 0;
  LineEndsInBreak = AtEnd = false;
  LineMaxima maxima;
  int64_t w = 0;
  int32_t count = 0;
  bool lastWasBlank = false;
  if (reader.AtEnd()) {
    LineEndsInBreak = AtEnd = true;
  }
  while (!reader.AtEnd()) {
    lastWasBlank = false;
    if (reader.IsCharacter()) {
      uint16_t c = 0;
      ZFont* font = reader.GetCharacter(&c);
      if (HasFace(font)) maxima.Add(*font);
      if (c == 10) {
        LineEndsInBreak = true;
        break;
      }
      lastWasBlank = c >= 1 && c <= 32;
      if (HasFace(font) && (c >= 32 || c == 9)) {
        if (c == 32 || c == 9) ++Gaps;
        w += font->Advance(c);
      }
    } else {
      int32_t ow = 0, oh = 0;
      reader.GetObject(&ow, &oh);
      w += ow;
      maxima.height = std::max(maxima.height, oh);
      maxima.step = std::max(maxima.step, oh);
    }
    ++count;
    if (reader.AtEnd()) {
      LineEndsInBreak = AtEnd = true;
      // A final blank is not produced; its width stays in the line.
      if (lastWasBlank) count = std::max(0, count - 1);
    }
  }
  LineWidth = ZSaturate32(w);
  LineAscent = maxima.ascent;
  LineHeight = maxima.height;
  LineStep = maxima.step;
  LineFontHeight = maxima.fontHeight;
  LineLength = GlyphsLeft = count;
  if (LineFontHeight == 0) LineAscent = LineHeight - 1;
}

// Consumed and NextLineTop carry over from line to line as the next item and the next top.
// Measuring moves the source, hence the second Seek before glyphs are read. A single line keeps
// the constructor's measurement, and its atEnd stays true so that it is not stretched.
void ZTextLayout::StartLine() {
  Source->Seek(Consumed);
  const int32_t start = Consumed;
  bool atEnd = true;
  if (!(Flags & kSingleLine)) {
    MeasureLine(RectWidth);
    atEnd = AtEnd;
  }
  if (LineLength == 0) return;
  Consumed = ZSaturate32(int64_t(Consumed) + LineLength);
  const int32_t left = Rect.left;
  Y = NextLineTop;
  // kJustify is kCenter and kRight together, so both bits must be tested before either alone.
  if ((Flags & kJustify) == kJustify) {
    X = left;
    ExtraPerCharacter = ExtraLeft = 0;
    if (!atEnd && !LineEndsInBreak) {
      const int64_t slack = int64_t(RectWidth) - LineWidth;
      const int64_t n = LineLength;
      // LineLength includes the consumed blank, so a line broken at one produces at most n - 1
      // items. With slack 17 and n = 6, each of the 5 gets 3 and the remaining 2 go to the gaps.
      const int64_t perCharacter = n >= 2 ? slack / (n - 1) : 0;
      ExtraPerCharacter = ZSaturate32(perCharacter);
      ExtraLeft = ZSaturate32(slack - (n - 1) * perCharacter);
    }
  } else if (Flags & kCenter) {
    X = ZSaturate32(left + ((int64_t(RectWidth) - LineWidth + 1) >> 1));
  } else if (Flags & kRight) {
    X = ZSaturate32(int64_t(left) + RectWidth - LineWidth);
  } else {
    X = left;
  }
  Source->Seek(start);
  NextLineTop = ZSaturate32(int64_t(NextLineTop) + LineStep);
}

bool ZTextLayout::NextGlyphInLine(ZLayoutGlyph* out) {
  return WithReader(Source, [&](auto& reader) { return NextGlyphInLineWith(reader, out); });
}

// Items without a glyph use up GlyphsLeft and are skipped. That count, not the source, marks the
// line's end, since a break character and further lines may follow.
template <class Reader>
bool ZTextLayout::NextGlyphInLineWith(Reader& reader, ZLayoutGlyph* out) {
  if (reader.AtEnd()) return false;
  int64_t advance = 0, dy = 0;
  for (;;) {
    if (GlyphsLeft <= 0) return false;
    --GlyphsLeft;
    if (reader.IsCharacter()) {
      uint16_t c = 0;
      ZFont* font = reader.GetCharacter(&c);
      if (!HasFace(font) || (c < 32 && c != 9)) {
        CurrentGlyph = nullptr;
        if (reader.AtEnd()) return false;
        continue;
      }
      const ZGlyph* g = font->GetGlyph(c);
      out->IsObject = false;
      CurrentGlyph = g;
      // A glyph without a mask leaves MaskX and MaskY as they were, so they count only when
      // out->Mask is set.
      if (g->Mask) {
        out->MaskX = ZSaturate32(int64_t(X) + g->BitmapLeft);
        out->MaskY = ZSaturate32(int64_t(Y) + LineAscent - (int64_t(g->BitmapTop) + font->VerticalShift));
      }
      out->Mask = g->Mask;
      // Summed before the division so that fractions add up: (500 + 20) / 64 is 8, where separate
      // divisions would give 7.
      advance = (int64_t(g->AdvanceX) + font->Spacing) / 64;
      dy = g->AdvanceY;
      if ((c == 32 || c == 9) && Gaps > 0) {
        // Dividing what is left by the gaps left spends the remainder exactly: 7 over 3 gaps goes
        // out as 2, 2 and 3.
        const int32_t extra = ExtraLeft / Gaps;
        advance += extra;
        ExtraLeft -= extra;
        --Gaps;
      }
    } else {
      int32_t ow = 0, oh = 0;
      reader.GetObject(&ow, &oh);
      advance = ow;
      out->IsObject = true;
      out->Mask = nullptr;
      CurrentGlyph = nullptr;
      dy = 0;
    }
    break;
  }
  out->Cell = ZRect(X, Y, ZSaturate32(X + advance - 1), ZSaturate32(int64_t(Y) + LineHeight - 1));
  X = ZSaturate32(X + advance + ExtraPerCharacter);
  Y = ZSaturate32(Y + dy);
  return true;
}

bool ZTextLayout::NextGlyph(ZLayoutGlyph* out) {
  while (LineIndex < LineCount) {
    if (NextGlyphInLine(out)) return true;
    if (NextLineTop > Rect.bottom) return false;
    StartLine();
    ++LineIndex;
  }
  return false;
}

int32_t ZTextLayout::GetHeightForWidth(ZTextSource* source, int32_t width, int32_t* maxLineWidth, uint8_t flags) {
  ZTextLayout layout(0, 0, ZSaturate32(int64_t(width) - 1), kUnboundedHeight, source, flags);
  if (maxLineWidth) *maxLineWidth = layout.MaxLineWidth;
  return layout.TotalHeight;
}

int32_t ZTextLayout::GetMinimalWidth(ZTextSource* source, uint8_t flags) {
  if (!(flags & kSingleLine)) return GetWidestWord(source);
  return ZTextLayout(0, 0, kUnbounded, kUnbounded, source, flags).MaxLineWidth;
}

// A blank closes the run, while an object extends it and so joins the words beside it. The source
// is left at its end.
int32_t ZTextLayout::GetWidestWord(ZTextSource* source) {
  source->Seek(0);
  int64_t run = 0, best = 0;
  while (!source->AtEnd()) {
    if (source->IsCharacter()) {
      uint16_t c = 0;
      ZFont* font = source->GetCharacter(&c);
      if (!HasFace(font)) continue;
      if (c <= 32) {
        best = std::max(best, run);
        run = 0;
      } else {
        run += font->Advance(c);
      }
    } else {
      int32_t ow = 0, oh = 0;
      source->GetObject(&ow, &oh);
      run += ow;
    }
  }
  return ZSaturate32(std::max(best, run));
}

int32_t ZTextLayout::GetWidthForHeight(ZTextSource* source, int32_t maxHeight, uint8_t flags) {
  if (flags & kSingleLine) return ZTextLayout(0, 0, kUnbounded, kUnbounded, source, 0).MaxLineWidth;
  int32_t lo = GetWidestWord(source);
  int32_t hi = ZTextLayout(0, 0, kUnbounded, kUnboundedHeight, source, 0).MaxLineWidth;
  // hi is a width that met maxHeight, or the unwrapped width until one does; lo counts as too
  // narrow. Taking hi from MaxLineWidth instead of mid skips widths that break the text alike. The
  // gap of 2 keeps mid strictly between them.
  while (int64_t(hi) - lo >= 2) {
    const int32_t mid = int32_t((int64_t(hi) + lo) / 2);
    ZTextLayout layout(0, 0, mid - 1, kUnboundedHeight, source, 0);
    if (layout.TotalHeight > maxHeight) lo = mid;
    else hi = layout.MaxLineWidth;
  }
  return hi;
}

// The rectangle is practically unbounded, so lines end at line feeds and width is that of the
// widest one.
void ZFont::GetTextExtent(const ZString& text, int32_t& width, int32_t& height) const {
  ZPlainTextSource source(text, const_cast<ZFont*>(this));
  ZTextLayout layout(0, 0, ZTextLayout::kUnbounded, ZTextLayout::kUnbounded, &source, 0);
  width = layout.MaxLineWidth;
  height = layout.TotalHeight;
}
