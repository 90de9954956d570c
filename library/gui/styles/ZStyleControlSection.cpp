#include "library/gui/styles/ZStyleControlSection.h"
#include "library/io/xml/ZXMLNode.h"

void ZStyleControlSection::Clear() {
  background.Clear();
  for (ZStyleCaption& c : captions) c.element.Clear();
}

void ZStyleControlSection::Load(ZXMLNode& node, ZStyle& style) {
  background.Load(*node.GetOrAddSubItem("image"), style, 0);
  const ZStyleElementState& normal = background.Normal();
  const int32_t o = normal.layers.empty() ? 1 : normal.layers.front()->layout.oversampling;
  const char* const names[3] = {"smallcaption", "normalcaption", "largecaption"};
  for (int32_t i = 0; i < 3; ++i) captions[i].Load(*node.GetOrAddSubItem(names[i]), style, o);
}
