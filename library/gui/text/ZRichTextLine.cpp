#include "library/gui/text/ZRichTextLine.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/fonts/ZPlainTextSource.h"
#include "library/gui/fonts/ZTextLayout.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/text/ZRichText.h"
#include "library/gui/text/ZRichTextContext.h"

namespace {

bool HasFace(const ZRichTextContext& context) { return context.Font && context.Font->Face; }

} // namespace

ZRichTextLine::~ZRichTextLine() = default;

uint8_t ZRichTextLine::LayoutFlags(const ZRichTextContext& context) const {
  return context.Document && context.Document->SingleLine ? ZTextLayout::kSingleLine : 0;
}

void ZRichTextLine::Layout(const ZRichTextContext& context, int32_t width, int32_t) {
  Height = GetHeightForWidth(context, width, nullptr);
}

void ZRichTextLine::Paint(const ZRichTextContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          uint8_t) {
  if (!context.Drawer || !HasFace(context)) return;
  context.Drawer->AlignedTextOut(context.Font, left, top, right, bottom, &Text, LayoutFlags(context), context.Color, 1);
}

int32_t ZRichTextLine::GetHeightForWidth(const ZRichTextContext& context, int32_t width, int32_t* widthUsed) const {
  if (widthUsed) *widthUsed = 0;
  if (!HasFace(context)) return 0;
  // An empty paragraph still takes a line.
  if (Text.IsEmpty()) return context.Font->Face->LineHeight;
  ZPlainTextSource source(Text, context.Font);
  return ZTextLayout::GetHeightForWidth(&source, width, widthUsed, LayoutFlags(context));
}

int32_t ZRichTextLine::GetMinimalWidth(const ZRichTextContext& context) const {
  if (!HasFace(context)) return 0;
  ZPlainTextSource source(Text, context.Font);
  return ZTextLayout::GetMinimalWidth(&source, LayoutFlags(context));
}

int32_t ZRichTextLine::GetHeight(const ZRichTextContext& context) const {
  if (!HasFace(context)) return 0;
  if (Text.IsEmpty()) return context.Font->Face->LineHeight;
  int32_t w = 0, h = 0;
  context.Font->GetTextExtent(Text, w, h);
  return h;
}
