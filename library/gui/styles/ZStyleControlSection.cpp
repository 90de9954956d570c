/*
 * Loads a container's background and three caption bars, and paints them in order: background and
 * bar, whichever way they share the area, then the caption text on top.
 */
#include "library/gui/styles/ZStyleControlSection.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/io/xml/ZXMLNode.h"

void ZStyleControlSection::Clear() {
  background.Clear();
  for (ZStyleCaption& c : captions) c.element.Clear();
}

void ZStyleControlSection::Load(ZXMLNode& node, ZStyle& style) {
  background.Load(*node.GetOrAddSubItem("image"), style, 0);
  const ZStyleElementState& normal = background.Normal();
  // The captions get the oversampling of the background's first normal layer, so the background
  // has to be loaded before them.
  const int32_t o = normal.layers.empty() ? 1 : normal.layers.front()->layout.oversampling;
  const char* const names[3] = {"smallcaption", "normalcaption", "largecaption"};
  for (int32_t i = 0; i < 3; ++i) captions[i].Load(*node.GetOrAddSubItem(names[i]), style, o);
}

void ZStyleControlSection::Paint(ZControl* control, ZDrawer& drawer, ZStyle& style, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2, uint8_t flags) {
  // 1.
  ZStyleCaption* c = control ? Caption(control->captionType) : nullptr;
  if (!c) {
    background.PaintForState(control, drawer, x1, y1, x2, y2, flags, true);
    return;
  }
  // 2 to 4.
  const int32_t h = c->imageHeight;
  // When set, the background starts below the bar, at y = h, and a collapsed control paints none
  // of it. Otherwise the background also runs behind the bar.
  if (c->backgroundUnderCaption) {
    c->element.PaintForState(control, drawer, x1, y1, x2, h - 1, flags, true);
    if (!control->IsCollapsed()) background.PaintForState(control, drawer, x1, h, x2, y2, flags, true);
  } else {
    background.PaintForState(control, drawer, x1, y1, x2, y2, flags, true);
    const ZRect saved = drawer.GetClipRect();
    const ZRect strip = saved.Intersected(ZRect(x1, y1, x2, h - 1));
    if (!strip.IsEmpty()) {
      drawer.SetClipRect(strip);
      // A high caption is laid out down to y1 + 256, but the clip shows only the part above h.
      c->element.PaintForState(control, drawer, x1, y1, x2, c->paintHighCaption ? y1 + 256 : h - 1, flags, true);
      drawer.SetClipRect(saved);
    }
  }
  // 5.
  style.PaintCaptionText(control, drawer, *c);
}
