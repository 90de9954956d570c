#include "library/gui/styles/ZStyleTracker.h"

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

void WidenValueButton(ZStyleElement& button, ZStyle& style) {
  ZStyleElementState& normal = button.Normal();
  if (!normal.layers.empty()) {
    int32_t& minw = normal.layers.front()->layout.minw;
    minw = style.ScaleX(std::max(minw, 60));
  }
  normal.rect.width = style.ScaleX(std::max(normal.rect.width, 60));
}

void ZStyleTracker::Clear() {
  for (ZStyleElement* e : {&image, &selector, &valueButton, &pointer}) e->Clear();
}

void ZStyleTracker::Load(ZXMLNode& node, ZStyle& style) {
  image.Load(*node.GetOrAddSubItem("image"), style, 0);
  selector.Load(*node.GetOrAddSubItem("selector"), style, 0);
  selectorOverlay = ZStyleAttributes::Int(node, "selectoroverlay", 0);
  borderSize = ZStyleAttributes::Int(node, "bordersize", 0);
  valueBorderSize = ZStyleAttributes::Int(node, "valuebordersize", 0);
  enableValueButton = uint8_t(ZStyleAttributes::Int(node, "enablevaluebutton", 0));
  if (enableValueButton) {
    valueButton.Load(*node.GetOrAddSubItem("valuebutton"), style, 0);
    WidenValueButton(valueButton, style);
  }
  enablePointer = uint8_t(ZStyleAttributes::Int(node, "enablepointer", 0));
  if (!enablePointer) return;
  resizePointerX = ZStyleAttributes::Int(node, "resizepointerx", 1);
  resizePointerY = ZStyleAttributes::Int(node, "resizepointery", 1);
  pointer.Load(*node.GetOrAddSubItem("pointer"), style, 0);
}
