#include "plugin/editor/ZDefinitionTextButton.h"

#include "library/io/xml/ZXMLNode.h"

#include <string>

ZDefinitionTextButton::ZDefinitionTextButton(ZControl* parent, const ZString& id)
    : ZButton(parent, id, ZContentRef()) {}

void ZDefinitionTextButton::LoadAttributes(ZXMLNode& node) {
  ZButton::LoadAttributes(node);
  if (node.HasAttribute("uppercase")) upperCase = node.GetCachedAttribute().GetInt32() != 0;
  if (node.HasAttribute("textcolor")) textColor = ZColor::FromString(node.GetCachedAttribute().ToString());
}

ZString ZDefinitionTextButton::ShownText(const ZString& text) const {
  if (!upperCase) return text;
  std::u16string shown;
  shown.reserve(size_t(text.GetLength()));
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    shown.push_back(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
  }
  return ZString(shown.data(), int32_t(shown.size()));
}
