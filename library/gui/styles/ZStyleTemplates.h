// ZStyleTemplates.h
//
// The small section templates of the textured style: buttons ("button",
// "captionbutton"), check boxes ("checkbox", "radiobutton"), scroll bars ("hscrollbar",
// "vscrollbar"), tab sets and menu bars ("tabset", "menubar") and the check marks that
// controls draw for themselves ("controlcheckbox"). Each reads its elements from its
// section's children (created empty when missing) and a few numbers.
//
//   button.Clear();
//   button.Load(*root.GetOrAddSubItem("button"), style);
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZAlphaMask.h"
#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

struct ZStyleButton {
  void Clear() { image.Clear(); }
  void Load(ZXMLNode& node, ZStyle& style);

  ZStyleElement image;
  // The content's shift while pressed (not scaled).
  int32_t contentMoveX = 0;
  int32_t contentMoveY = 0;
};

struct ZStyleCheckBox {
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);

  ZStyleElement image;
  ZStyleElement on;
  ZStyleElement off;
  ZStyleElement grayed;
  // Room between the mark and the text (not scaled).
  int32_t contentSpace = 2;
};

struct ZStyleScrollBar {
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);

  ZStyleElement image;
  ZStyleElement locator;
  // Copies of image and locator when the definition has no dark forms.
  ZStyleElement imageDark;
  ZStyleElement locatorDark;
  int32_t arrowSizeX = 16;
  int32_t arrowSizeY = 16;
  int32_t minLocatorX = 16;
  int32_t minLocatorY = 16;
  int32_t scrollBarSize = 12;
};

struct ZStyleTabSet {
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);

  ZStyleElement image;
  ZStyleElement item;
  ZStyleElement selectedItem;
};

// "controlcheckbox": the marks for off, on and grayed, scaled to the style, and their alpha.
struct ZStyleCheckIcons {
  // Throws "Could not find required attribute ({0})." for a missing mark.
  void Load(ZXMLNode& node, ZStyle& style);

  ZAlphaMask on;
  ZAlphaMask off;
  ZAlphaMask grayed;
  uint8_t alpha = 255;
};
