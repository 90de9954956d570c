/*
 * Draws a hue, saturation and value picker into two cached bitmaps and turns mouse drags into
 * component values. The three component accessors map the mode to the byte the strip edits and the
 * two bytes the plane edits, so painting and input share one mapping. A drag writes the bytes
 * first, then redraws the bitmap whose colours depend on them, invalidates and posts the change.
 * Paint copies the bitmaps and draws the marks from the current bytes, so code that sets the
 * fields directly has to call the render methods itself.
 */
#include "library/gui/files/ZColorPicker.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/graphics/ZPen.h"

#include <algorithm>

namespace {

constexpr int32_t kBlendCopy = 12;

ZColor HSV(int32_t h, int32_t s, int32_t v) {
  ZColor c(0, 0, 0, 255);
  c.SetHSV(uint8_t(h), uint8_t(s), uint8_t(v));
  c.alpha = 255;
  return c;
}


} // namespace

ZColorPicker::ZColorPicker(ZControl* parent, const ZString& pickerId) : ZControl(parent, pickerId) {
  plane.SetSize(256, 256);
  strip.SetSize(kStripWidth, 256);
  controlType = 1;
  SetFlag(kFlagTabStop, false);
  RenderStrip();
  RenderPlane();
}

void ZColorPicker::GetPlasticBase(int32_t& width, int32_t& height) {
  // The strip ends at 272 + 24 = 296; the rest of the width leaves room for the level mark, which
  // runs on to 304.
  width = 312;
  height = 256;
}

uint8_t& ZColorPicker::StripComponent() { return mode == 1 ? saturation : mode == 2 ? value : hue; }
uint8_t& ZColorPicker::AcrossComponent() { return mode == 0 ? saturation : hue; }
uint8_t& ZColorPicker::DownComponent() { return mode == 2 ? saturation : value; }

void ZColorPicker::RenderStrip() {
  if (mode < 0 || mode > 2) return;
  const ZRect clip = strip.ClipRect;
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t row = 255 - i;
    // The clip rectangle's bottom and right count as inside, here and in the column loop.
    if (row < clip.top || row > clip.bottom) continue;
    const ZColor c = mode == 0 ? HSV(i, 255, 255) : mode == 1 ? HSV(hue, i, value) : HSV(hue, saturation, i);
    for (int32_t x = std::max(0, clip.left); x <= std::min(kStripWidth - 1, clip.right); ++x)
      *strip.PixelAt(x, row) = c.GetValue();
  }
  strip.SetChanged();
}

ZColor ZColorPicker::PlaneColor(int32_t x, int32_t row) const {
  const int32_t i = 255 - row;
  return mode == 0 ? HSV(hue, x, i) : mode == 1 ? HSV(x, saturation, i) : HSV(x, i, value);
}

void ZColorPicker::RenderPlane() {
  if (mode < 0 || mode > 2) return;
  for (int32_t row = 0; row < 256; ++row)
    for (int32_t x = 0; x < 256; ++x) *plane.PixelAt(x, row) = PlaneColor(x, row).GetValue();
  plane.SetChanged();
}

ZColor ZColorPicker::MarkerColor(ZColor under) {
  // The weights add up to 65535, so the shift leaves 0 or 1. Grey 128 gives 8388480, below 2^23,
  // hence 0; grey 129 gives 8454015, hence 1.
  const uint32_t light = (19595u * under.red + 38469u * under.green + 7471u * under.blue) >> 23;
  // 0 - 1 wraps to 255 (white) and 1 - 1 gives 0 (black).
  const uint8_t grey = uint8_t(light - 1);
  return ZColor(grey, grey, grey, under.alpha);
}

void ZColorPicker::Paint(ZControlDrawer& drawer) {
  const int32_t left = clientRect.left, top = clientRect.top;
  drawer.BitBlt(left, top, left + 255, top + 255, &plane, 0, 0, 255, kBlendCopy);
  const int32_t mx = AcrossComponent(), my = 255 - DownComponent();
  // The marker's contrast comes from the bitmap, so the plane must already be rendered for the
  // current bytes.
  const ZColor under = ZColor::FromValue(*plane.PixelAt(mx, my));
  drawer.Circle(left + mx, top + my, 4, MarkerColor(under), 1);
  const int32_t stripLeft = left + kStripLeft;
  drawer.BitBlt(stripLeft, top, stripLeft + kStripWidth - 1, top + 255, &strip, 0, 0, 255, kBlendCopy);
  ZColor mark;
  GetColor(mark, 1);
  const int32_t y = top + 255 - StripComponent();
  const ZPen pen(mark, 1, 1);
  drawer.Line(ZPoint(stripLeft - 8, y), ZPoint(stripLeft - 1, y), pen);
  drawer.Line(ZPoint(stripLeft + kStripWidth, y), ZPoint(stripLeft + 32, y), pen);
}

int32_t ZColorPicker::ProcessEvent(ZInputEvent& event) {
  namespace K = ZInputEventKind;
  if (event.kind == K::MouseLeftUp) dragging_ = false;
  if (event.kind != K::MouseLeftDown && event.kind != K::MouseMove) return ZControl::ProcessEvent(event);
  const int32_t x = event.x - windowPos.x;
  const int32_t y = event.y - windowPos.y;
  if (event.kind == K::MouseLeftDown) {
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return 1;
    dragging_ = true;
    CaptureMouse();
  } else if (!dragging_ || !(event.keyState & KeyStateLeft)) {
    return 1;
  }
  const uint8_t down = uint8_t(255 - std::clamp(y, 0, 255));
  // 263 is the middle of the gap between plane and strip (256 to 271), so a drag switches sides
  // there.
  if (x > 263) {
    StripComponent() = down;
    RenderPlane();
  } else {
    AcrossComponent() = uint8_t(std::clamp(x, 0, 255));
    DownComponent() = down;
    // In modes 1 and 2 the strip's colours are built from the plane's components.
    RenderStrip();
  }
  Invalidate();
  PostOnChange();
  return 1;
}
