/*
 * Draws button text through a font template, which LoadAttributes fills after the base button's
 * attributes. ShownText only converts a string and DrawText draws what it is given, so a caller
 * wanting capitals must pass the converted text.
 */
#include "plugin/editor/ZDefinitionTextButton.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <string>

namespace {
const ZColor kWhite(0xFF, 0xFF, 0xFF);
} // namespace

ZDefinitionTextButton::ZDefinitionTextButton(ZControl* parent, const ZString& id) : ZButton(parent, id, ZContentRef()) {
  fontTemplate.color = kWhite;
}

void ZDefinitionTextButton::LoadAttributes(ZXMLNode& node) {
  ZButton::LoadAttributes(node);
  fontTemplate.Load(node);
  // "textcolor" wins when both attributes exist; with neither, white replaces whatever colour the
  // template load left.
  if (node.HasAttribute("textcolor"))
    fontTemplate.color = ZColor::FromString(node.GetCachedAttribute().ToString());
  else if (!node.HasAttribute("color"))
    fontTemplate.color = kWhite;
}

ZString ZDefinitionTextButton::ShownText(const ZString& text) const {
  if (!fontTemplate.upperCase) return text;
  std::u16string shown;
  shown.reserve(size_t(text.GetLength()));
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    // Only a to z change, so "é1b" becomes "é1B" and the length stays the same.
    shown.push_back(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
  }
  return ZString(shown.data(), int32_t(shown.size()));
}

void ZDefinitionTextButton::DrawText(ZControlDrawer& drawer, const ZString& text) {
  const ZStyle* style = GetStyle();
  const double scale = style ? style->GetScale() : 1.0;
  fontTemplate.DrawText(drawer, *this, text, scale, scale);
}
