/*
 * Holds one piece of content, measures it for the layout and paints it. contentLock_ guards the
 * content: writers replace it under the lock, and Paint takes a reference under the lock and draws
 * after releasing it. The measuring methods call GetContent while they hold the lock, so it must
 * allow the same thread to enter again. Picture text is rendered late: clearing the mask makes the
 * next measuring or painting render it again.
 */
#include "library/gui/controls/ZTextControl.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZClipRectGuard.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

ZTextControl::ZTextControl(ZControl* parent, const ZString& id, const ZContentRef& content)
    : ZControl(parent, id), content_(content) {}

ZTextControl::~ZTextControl() = default;

// Calls ApplyContent with the lock still held and requests no repaint; SetContent adds that after
// the lock is released.
void ZTextControl::ReplaceContent(const ZContentRef& content) {
  ZScopedLock hold(contentLock_);
  content_ = content;
  ApplyContent(content_);
}

void ZTextControl::SetContent(const ZContentRef& content) {
  ReplaceContent(content);
  Invalidate();
}

ZContentRef ZTextControl::GetContent() const {
  ZScopedLock hold(contentLock_);
  return content_;
}

// This version ignores its arguments. Measuring passes a null drawer and zero sizes, Paint the
// real ones.
ZContentRef ZTextControl::GetContentFor(ZDrawer*, int32_t, int32_t) { return GetContent(); }

void ZTextControl::SetPictureText(const ZString& text, uint8_t flag) {
  ZScopedLock hold(contentLock_);
  pictureText_ = text;
  pictureFlag = flag;
  pictureMask_.Clear();
}

void ZTextControl::MakeCentredTitle() {
  layoutRatio.x = 100;
  layoutPlacement = 0;
  ZScopedLock hold(contentLock_);
  content_.MakePrivate()->TextFlags = 25;
}

// The caller must hold contentLock_. Without a font face the mask stays empty, so a later call
// tries again.
void ZTextControl::UpdatePictureText() {
  if (pictureText_.IsEmpty() || !pictureMask_.IsEmpty()) return;
  ZFont* font = GetFont();
  if (!font || !font->Face) return;
  font->RenderTextToAlphaMask(pictureText_, &pictureMask_, pictureFlag != 0);
  // The content refers to the member mask by address, and it replaces whatever was set before.
  content_ = ZContentRef::FromImage(&pictureMask_, 0, 0);
}

void ZTextControl::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  ZScopedLock hold(contentLock_);
  content_.MakePrivate()->LoadAttributes(node);
  ApplyContent(content_);
}

void ZTextControl::DetachStyle() {
  ZControl::DetachStyle();
  ZScopedLock hold(contentLock_);
  // The mask was drawn with the old style's font.
  pictureMask_.Clear();
}

void ZTextControl::GetPlasticBase(int32_t& width, int32_t& height) {
  // Bit 1 takes the width from the content and bit 2 the height; a value whose bit is clear keeps
  // what the caller passed in.
  if ((sizeFromContent & 3) == 0) return;
  ZMeasuringDrawer drawer(this);
  ZScopedLock hold(contentLock_);
  UpdatePictureText();
  ZContentRef content = GetContentFor(nullptr, 0, 0);
  const ZContent* c = content.Get();
  if (!c) return;
  int32_t w = 0, h = 0;
  if (measureSeparately) {
    w = c->GetMinimalWidth(content, drawer.Get());
    h = c->GetHeight(content, drawer.Get());
  } else {
    c->GetSize(content, drawer.Get(), w, h);
  }
  if (sizeFromContent & 1) width = w;
  if (sizeFromContent & 2) height = h;
}

int32_t ZTextControl::ComputePlasticSize(int32_t axis, int32_t value) {
  ZMeasuringDrawer drawer(this);
  ZScopedLock hold(contentLock_);
  UpdatePictureText();
  ZContentRef content = GetContentFor(nullptr, 0, 0);
  const ZContent* c = content.Get();
  if (!c) return 0;
  // Axis 1: the width that fits the given height; 0: the height wrapped at the width.
  if (axis == 1) return c->GetWidthForHeight(content, drawer.Get(), value);
  return c->GetHeightForWidth(content, drawer.Get(), value, nullptr);
}

bool ZTextControl::PaintBackground(ZControlDrawer& drawer) {
  if (controlType > 1) return ZControl::PaintBackground(drawer);
  if (!fillBackground) return true;
  // A colour that stands out from the style's colour 1: white on black, the colour
  // brightened to full value when dark, black when light; its alpha stays.
  ZColor c = drawer.GetStdColor(1);
  int32_t m = std::max({c.red, c.green, c.blue});
  if (m == 0) {
    c.red = c.green = c.blue = 255;
  } else if (m < 128) {
    // Scales by the largest channel, so the hue stays: (100, 50, 0) has m = 100 and becomes (255,
    // 127, 0).
    c.red = uint8_t(c.red * 255 / m);
    c.green = uint8_t(c.green * 255 / m);
    c.blue = uint8_t(c.blue * 255 / m);
  } else {
    c.red = c.green = c.blue = 0;
  }
  // Covers the larger of the control and its client area: with width 100 and clientRect.right 103,
  // w is 104 and the fill ends at 103.
  int32_t w = std::max(GetWidth(), clientRect.right + 1), h = std::max(GetHeight(), clientRect.bottom + 1);
  drawer.FillRectangle(0, 0, w - 1, h - 1, c, 1);
  return true;
}

void ZTextControl::Paint(ZControlDrawer& drawer) {
  ZClipRectGuard guard(&drawer, clientRect, true);
  if (guard.Empty) return;
  ZContentRef content;
  {
    ZScopedLock hold(contentLock_);
    UpdatePictureText();
    content = GetContentFor(&drawer, int32_t(clientRect.Width()), int32_t(clientRect.Height()));
  }
  if (const ZContent* c = content.Get()) c->Paint(content, &drawer, clientRect, nullptr, textOpacity);
}
