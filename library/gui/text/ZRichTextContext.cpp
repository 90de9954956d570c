#include "library/gui/text/ZRichTextContext.h"

#include "library/gui/graphics/ZDrawer.h"

ZRichTextContext::ZRichTextContext(ZRichText* document, ZDrawer* drawer, int32_t fontIndex, ZColor color)
    : Document(document), Drawer(drawer), FontIndex(fontIndex < 0 ? 0 : fontIndex), Color(color), Font(nullptr) {
  if (!drawer) return;
  if (Color.alpha == 0) Color = drawer->GetStdColor(0);
  Font = drawer->GetStdFont(FontIndex);
}
