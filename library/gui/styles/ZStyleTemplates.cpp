/*
 * Fills the small section structs of a textured style from its XML definition, ready for the
 * geometry and paint code to read. Elements come from child nodes, numbers from attributes with a
 * fallback, and the check marks from resources named by required attributes. Where one value is
 * derived from another, as with the dark scroll bar forms and the least locator size, the source
 * element has to be loaded first.
 */
#include "library/gui/styles/ZStyleTemplates.h"

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

void ZStyleButton::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 0);
  contentMoveX = ZStyleAttributes::Int(node, "contentmovex", 0);
  contentMoveY = ZStyleAttributes::Int(node, "contentmovey", 0);
}

void ZStyleCheckBox::Clear() {
  for (ZStyleElement* e : {&image, &on, &off, &grayed}) e->Clear();
}

void ZStyleCheckBox::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 0);
  on.Load(*node.GetOrAddSubItem("on"), style, 1);
  off.Load(*node.GetOrAddSubItem("off"), style, 1);
  grayed.Load(*node.GetOrAddSubItem("grayed"), style, 1);
  contentSpace = ZStyleAttributes::Int(node, "contentspace", 2);
}

void ZStyleScrollBar::Clear() {
  for (ZStyleElement* e : {&image, &locator, &imageDark, &locatorDark}) e->Clear();
}

void ZStyleScrollBar::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 1);
  locator.Load(*node.GetOrAddSubItem("locator"), style, 1);
  // The fallback copies image, so image must be loaded by now; without an own dark picture the two
  // forms are then equal.
  if (ZXMLNode* dark = node.FindSubItem("imagedark"))
    imageDark.Load(*dark, style, 1);
  else
    imageDark.CopyFrom(image);
  if (ZXMLNode* dark = node.FindSubItem("locatordark"))
    locatorDark.Load(*dark, style, 1);
  else
    locatorDark.CopyFrom(locator);
  const int32_t arrow = ZStyleAttributes::Int(node, "arrowsize", 16);
  arrowSizeX = style.ScaleX(arrow);
  arrowSizeY = style.ScaleY(arrow);
  const ZStyleElementState& n = locator.Normal();
  // The floor of 16 applies before scaling: a locator 10 wide at scale 1.5 gives 24, one 20 wide
  // gives 30.
  minLocatorX = style.ScaleX(std::max(n.naturalWidth, 16));
  // With a non-zero value in the state, the width serves as the height too.
  minLocatorY = style.ScaleY(std::max(n.value ? n.naturalWidth : n.naturalHeight, 16));
  scrollBarSize = style.ScaleX(ZStyleAttributes::Int(node, "scrollbarsize", 12));
}

void ZStyleTabSet::Clear() {
  for (ZStyleElement* e : {&image, &item, &selectedItem}) e->Clear();
}

void ZStyleTabSet::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 0);
  item.Load(*node.GetOrAddSubItem("item"), style, 0);
  selectedItem.Load(*node.GetOrAddSubItem("selecteditem"), style, 0);
}

void ZStyleCheckIcons::Load(ZXMLNode& node, ZStyle& style) {
  ZAlphaMask* masks[3] = {&on, &off, &grayed};
  const char* const keys[3] = {"iconon", "iconoff", "icongrayed"};
  // Masks and keys pair up by index, so both arrays must keep the same order. A missing attribute
  // throws in mid-loop: the marks before it are already loaded, while the later ones and alpha are
  // untouched.
  for (int32_t i = 0; i < 3; ++i) style.LoadResourceMask(*masks[i], node.GetRequiredAttribute(keys[i]).ToString(), true);
  alpha = uint8_t(ZStyleAttributes::Int(node, "alpha", 255));
}
