// ZDefinitionTextButton.h
//
// A text button of a definition-driven editor: a button whose text is drawn in the
// definition's font (font index), text colour and, with "uppercase", in capitals. The
// preset name display builds on it.
//
//   <control type="presetname" presetid="Lead" uppercase="1" textcolor="FFC0C0C0"/>
//
// GUI thread.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/controls/ZButton.h"

class ZDefinitionTextButton : public ZButton {
public:
  ZDefinitionTextButton(ZControl* parent, const ZString& id);

  // The button's attributes, then "uppercase" (int, 0) and "textcolor" (colour text).
  void LoadAttributes(ZXMLNode& node) override;
  // `text` as this button draws it: ASCII letters in capitals with the upper-case flag.
  ZString ShownText(const ZString& text) const;

  bool upperCase = false;
  ZColor textColor{0xFF, 0xFF, 0xFF};
};
