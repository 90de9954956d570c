/*
 * Turns a knob into a captioned two-state button. Mouse input no longer drags the knob: a release
 * queues a click event, and it is left to the subscribers to act on it. Painting reads the knob's
 * position to choose picture, caption and colour, and falls back to the knob's own painting while
 * the caption is empty.
 */
#include "library/gui/templates/ZKnobButton.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {
using V = ZTemplateValues;
} // namespace

void ZKnobButton::LoadTemplate(ZXMLNode& e, ZPictureMap* pictures) {
  ZTemplateKnob::LoadTemplate(e, pictures);
  if (frames.Count() == 0) return;
  // Half the height by default: a 60 x 120 picture gives 60. The base must have loaded the frames
  // by now.
  frameHeight = V::GetInt(e, "height", V::LargestSize(frames).y / 2);
  size.y = frameHeight;
}

int32_t ZKnobButton::ProcessEvent(ZInputEvent& event) {
  // Consumes the press, so the knob's own handling never starts a drag.
  if (event.kind == ZInputEventKind::MouseLeftDown) return 1;
  if (event.kind == ZInputEventKind::MouseLeftUp) {
    OnClick(event.x - windowPos.x, event.y - windowPos.y);
    return 1;
  }
  // Calls ZControl directly, passing over the knob's event handling.
  return ZControl::ProcessEvent(event);
}

void ZKnobButton::OnClick(int32_t x, int32_t y) {
  clickEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), ZKnobButtonClick{nullptr, this, 0, x, y});
}

bool ZKnobButton::PaintBackground(ZControlDrawer& drawer) {
  if (caption.IsEmpty()) return ZTemplateKnob::PaintBackground(drawer);
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return false;
  const bool enabled = IsReallyEnabled();
  const bool on = GetPosition() >= 0.5;
  ZImageSet& shown = on ? onPictures : offPictures;
  ZDrawer& d = drawer;
  try {
    if (shown.Count() > 0) {
      const double s = pictureScale * scaleX;
      const ZPoint L = V::LargestSize(shown);
      const int32_t k = pictureCorner;
      ZImageSet* set = &shown;
      uint8_t a = 255;
      // Both states share the knob's disabled frames as their disabled picture; without them the
      // state's picture is dimmed.
      if (!enabled) {
        if (framesDisabled.Count() > 0)
          set = &framesDisabled;
        else
          a = fontTemplate.disabledAlpha;
      }
      ZBitmap* b = k != 0 ? set->GetBitmap(V::Round(L.x * s), false) : set->GetBitmap(w, true);
      // Scales the corner from the largest picture's pixels to those of the chosen bitmap.
      const int32_t cx = L.x > 0 ? int32_t(int64_t(k) * b->Width / L.x) : 0;
      const int32_t cy = L.y > 0 ? int32_t(int64_t(b->Height) * k / L.y) : 0;
      d.DrawBitmapWithCorners(ZRect(0, 0, w - 1, h - 1), b, ZRect(0, 0, b->Width - 1, b->Height - 1), cx, cy, 0, 0, 0,
                              a, 1, s * double(std::max(1, L.x)) / double(std::max(1, b->Width)));
    }
    // Sets up the font at the current scale; it has to precede the use of fontTemplate.font below.
    fontTemplate.PrepareFont(scaleX, scaleY);
    ZColor c = on ? onColor : fontTemplate.color;
    if (!enabled) c.alpha = V::ScaleAlpha(c.alpha, fontTemplate.disabledAlpha);
    // An empty onCaption leaves the normal caption showing in the on state.
    const ZString& text = on && !onCaption.IsEmpty() ? onCaption : caption;
    // The shift moves the whole text rectangle and keeps its size, so the alignment works as if
    // unshifted.
    const int32_t left = V::Round(fontTemplate.shift.x * scaleX), top = V::Round(fontTemplate.shift.y * scaleY);
    d.AlignedTextOut(&fontTemplate.font, left, top, V::Clamp32(int64_t(w) + left - 1), V::Clamp32(int64_t(h) + top - 1),
                     &text, fontTemplate.layout, c, 1);
  } catch (const ZException&) {
  }
  return false;
}
