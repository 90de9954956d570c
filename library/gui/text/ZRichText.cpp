#include "library/gui/text/ZRichText.h"

#include "library/gui/fonts/ZSaturate.h"
#include "library/gui/text/ZRichTextContext.h"

#include <memory>

ZRichText::ZRichText(const ZRichText& other) : SingleLine(other.SingleLine) {
  for (const ZRichTextLine* line : other.Lines) {
    auto copy = std::make_unique<ZRichTextLine>(line->Text);
    copy->Height = line->Height;
    Lines.Add(copy.release());
  }
}

ZRichText::~ZRichText() = default;

void ZRichText::Clear() { Lines.Clear(); }

void ZRichText::SetMarkup(const ZString& markup) {
  Clear();
  int32_t start = 0;
  for (int32_t i = 0; i <= markup.Length(); ++i) {
    if (i < markup.Length() && markup.At(i) != u'\n') continue;
    AddLine(markup.Mid(start, i - start));
    start = i + 1;
  }
}

void ZRichText::AddLine(const ZString& text) {
  auto line = std::make_unique<ZRichTextLine>(text);
  Lines.Add(line.release());
}

void ZRichText::Layout(const ZRichTextContext& context, int32_t width, int32_t height) {
  for (ZRichTextLine* line : Lines) line->Layout(context, width, height);
}

uint8_t ZRichText::PaintBox(const ZRichTextContext&, int32_t, int32_t, int32_t, int32_t, uint8_t flag, int32_t,
                            uint8_t) {
  return flag;
}

void ZRichText::Paint(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, bool flag,
                      int32_t fontIndex, ZColor color) {
  ZRichTextContext context(this, drawer, fontIndex, color);
  Layout(context, ZSaturate32(int64_t(right) - left + 1), ZSaturate32(int64_t(bottom) - top + 1));
  const uint8_t lineFlag = PaintBox(context, left, top, right, bottom, flag ? 1 : 0, 0, 255);
  int64_t y = top;
  for (ZRichTextLine* line : Lines) {
    if (y > INT32_MAX) break;
    line->Paint(context, left, int32_t(y), right, ZSaturate32(y + line->Height - 1), lineFlag);
    y += line->Height;
  }
}
