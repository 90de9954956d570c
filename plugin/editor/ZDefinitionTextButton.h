// ZDefinitionTextButton.h
//
// A text button of a definition-driven editor: a button whose text is drawn with the
// element's font template (face, size, style, alignment, shift, "uppercase", "color";
// "textcolor" as the older name of the colour), scaled with the editor. The preset name
// display builds on it.
//
//   <control type="presetname" presetid="Lead" uppercase="1" font="Roboto" fontheight="14"
//            textcolor="C0C0C0FF"/>
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/controls/ZButton.h"
#include "library/gui/templates/ZFontTemplate.h"

class ZDefinitionTextButton : public ZButton {
public:
  ZDefinitionTextButton(ZControl* parent, const ZString& id);

  // The button's attributes, then the font template; without "color" or "textcolor" the
  // text is white.
  void LoadAttributes(ZXMLNode& node) override;
  // `text` as this button draws it: ASCII letters in capitals with the upper-case flag.
  ZString ShownText(const ZString& text) const;
  // Draws `text` (as given) with the font template at the editor's scale.
  void DrawText(ZControlDrawer& drawer, const ZString& text);
  bool IsUpperCase() const { return fontTemplate.upperCase; }
  void SetUpperCase(bool on) { fontTemplate.upperCase = on; }
  ZColor GetTextColor() const { return fontTemplate.color; }

  ZFontTemplate fontTemplate;
};
