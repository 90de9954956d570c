/*
 * Resolves the default font and colour once per pass and answers font and colour queries through
 * the drawer, with null, zero or an empty colour when there is none.
 */
#include "library/gui/text/ZRichTextContext.h"

#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"

ZRichTextContext::ZRichTextContext(ZRichText* document, ZDrawer* drawer, int32_t fontIndex, ZColor color)
    : Document(document), Drawer(drawer), FontIndex(fontIndex < 0 ? 0 : fontIndex), Color(color), Font(nullptr) {
  if (!drawer) return;
  if (Color.alpha == 0) Color = drawer->GetStdColor(0);
  Font = drawer->GetStdFont(FontIndex);
}

// Any negative index gives the font fetched by the constructor; others ask the drawer on each
// call.
ZFont* ZRichTextContext::GetFont(int32_t index) const {
  if (!Drawer) return nullptr;
  return index < 0 ? Font : Drawer->GetStdFont(index);
}

int32_t ZRichTextContext::LineHeight(int32_t index) const {
  const ZFont* font = GetFont(index);
  return font && font->Face ? font->Face->LineHeight : 0;
}

ZColor ZRichTextContext::StdColor(int32_t index) const { return Drawer ? Drawer->GetStdColor(index) : ZColor(); }
