// The textured style's geometry: inner rectangles adjusted for trackers, knobs, buttons and
// the look entry's content offset, caption sizes from the caption records, outer sizes
// for knobs, scroll bars and progress bars, and the tracker queries.
#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZCaptionBar.h"
#include "library/gui/styles/ZCaptionPanelRecord.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"

#include <algorithm>

namespace {

// Sizes add up in 64 bits and saturate: a client extent may be the largest 32-bit one.
int32_t Sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Moves all four edges alike, so the size does not change.
void Shift(ZRect& r, int32_t x, int32_t y) {
  r = ZRect(r.left + x, r.top + y, r.right + x, r.bottom + y);
}

// The cast gives null for a null control or one without the tracker facet, and both count as
// having no value button.
bool ShowsValueButton(ZControl* control) {
  auto* facet = dynamic_cast<ZStyleTrackerFacet*>(control);
  return facet && facet->valueButton;
}

} // namespace

// Where the content goes depends on the type: inside the value button for trackers that show one,
// beside or over the knob for knobs and rotators, and otherwise where the base style puts it. Each
// path then adds the look's content offset.
void ZTexturedStyle::GetClientRects(ZControl* c, ZRect& outer, ZRect& inner) {
  const int32_t type = c->controlType;
  const int32_t w = c->GetWidth(), h = c->GetHeight();
  // An unknown type gets a default look with zero offsets instead of reading past the table.
  const ZControlLook look = type >= 0 && type < kControlTypes ? looks[type] : ZControlLook();
  // 1.
  if ((type == 11 && tracker.enableValueButton) || (type == 12 && vtracker.enableValueButton)) {
    if (ShowsValueButton(c)) {
      const ZStyleTracker& t = type == 11 ? tracker : vtracker;
      // Uses the same Layout as Paint, so the text lands on the painted button. The rectangle is
      // empty when a horizontal track is too narrow for it, and then the base rectangles serve.
      const ZRect r = t.Layout(ZRect(0, 0, w - 1, h - 1), true, *this).valueButton;
      if (r.IsEmpty()) {
        ZStyle::GetClientRects(c, outer, inner);
      } else {
        outer = inner = r;
      }
      Shift(outer, look.contentOffsetX, look.contentOffsetY);
      Shift(inner, look.contentOffsetX, look.contentOffsetY);
      return;
    }
  }
  // 2.
  if (type == 13 || type == 14) {
    const ZStyleKnob& k = type == 13 ? rotator : knob;
    ZPoint b;
    GetControlBorders(b, type, false);
    const int32_t sx = ScaleX(b.x), sy = ScaleY(b.y);
    const int32_t side = k.KnobSide(*this);
    // The knob is centred in the height: with h 100 and side 40 it spans 30 to 69.
    const int32_t top = (h - side) / 2, bottom = top + side - 1;
    // With a value button the content starts at the knob's right edge; without one it uses the
    // whole width. The scaled borders come off all sides.
    outer = inner = ZRect((k.enableValueButton ? side - 1 : 0) + sx, top + sy, w - 1 - sx, bottom - sy);
    Shift(outer, look.contentOffsetX, look.contentOffsetY);
    Shift(inner, look.contentOffsetX, look.contentOffsetY);
    return;
  }
  // 3.
  ZStyle::GetClientRects(c, outer, inner);
  int32_t ox = look.contentOffsetX, oy = look.contentOffsetY;
  uint8_t state = 0;
  c->GetDrawState(state);
  // The extra shift lasts only while the button is clicked, which makes its content move with the
  // press.
  if ((type == 8 || type == 9) && (state & kClicked)) {
    const ZStyleButton& b = type == 8 ? button : captionButton;
    ox += b.contentMoveX;
    oy += b.contentMoveY;
  }
  Shift(outer, ox, oy);
  Shift(inner, ox, oy);
}

ZPoint& ZTexturedStyle::GetCaptionSize(ZPoint& out, ZControl* c) {
  ZPoint b;
  GetControlBorders(b, c->controlType, false);
  const ZStyleCaption* caption = GetCaptionRecord(c->controlType, c->captionType);
  // Without a caption record the height is the upper and lower border together.
  if (!caption) return out = ZPoint(0, 2 * b.y);
  // A background that runs under the caption leaves the border out: caption height 20 and border 3
  // give 20, otherwise 23.
  out = ZPoint(0, caption->captionHeight + (caption->backgroundUnderCaption ? 0 : b.y));
  if (ZCaptionPanelRecord* record = ZCaptionPanelRecord::Find(c)) {
    if (record->panel) {
      // minSize is read right below, so it has to be computed first; without a panel the width
      // stays 0.
      record->panel->ComputeMinimalSize();
      out.x = record->panel->minSize.x;
    }
  }
  return out;
}

ZPoint& ZTexturedStyle::GetOuterSize(ZPoint& out, ZControl* c, int32_t a, int32_t b, bool) {
  const int32_t type = c->controlType;
  // 1.
  if (type == 13 || type == 14) {
    const ZStyleKnob& k = type == 13 ? rotator : knob;
    ZPoint border;
    GetControlBorders(border, type, false);
    const int32_t sx = ScaleX(border.x), sy = ScaleY(border.y);
    const int32_t side = k.KnobSide(*this);
    // The value button sits beside the knob, so their widths add up: content 50, side 40 and
    // border 2 give 94. Without it the content lies over the knob and the larger of 54 and 40
    // counts.
    out.x = k.enableValueButton ? Sat(int64_t(a) + side + 2 * int64_t(sx))
                                : std::max(Sat(int64_t(a) + 2 * int64_t(sx)), side);
    out.y = std::max(Sat(int64_t(b) + 2 * int64_t(sy)), side);
    return out;
  }
  // 2.
  const auto pictureSize = [](const ZStyleElementState& n) {
    return ZPoint(n.rect.width, n.value ? n.rect.width : n.rect.height);
  };
  if (type == 15 || type == 16) {
    const ZStyleScrollBar& s = type == 15 ? hscrollbar : vscrollbar;
    const ZPoint p = pictureSize(s.image.Normal());
    // Scroll bars add no borders: the requested size counts unless the bar size or the picture is
    // larger.
    return out = ZPoint(std::max({s.scrollBarSize, p.x, a}), std::max({s.scrollBarSize, p.y, b}));
  }
  // 3.
  ZPoint g;
  if (c->IsWindow())
    g = ZPoint(Metrics[kMetricWindowBorderX], Metrics[kMetricWindowBorderY]);
  else
    GetControlBorders(g, type, false);
  out.x = Sat(int64_t(a) + 2 * int64_t(g.x));
  // The caption takes the place of the upper border, so g.y counts once. For a control with b 100,
  // g.y 4, caption height 20 and top border 4 this gives 128.
  out.y = c->captionType != 0 ? Sat(int64_t(b) + g.y + GetCaptionHeight(type, c->captionType, c->IsWindow()))
                              : Sat(int64_t(b) + 2 * int64_t(g.y));
  // A progress bar is never smaller than its track picture.
  if (type == 21) {
    const ZPoint p = pictureSize(progressBar.image.Normal());
    out = ZPoint(std::max(out.x, p.x), std::max(out.y, p.y));
  }
  return out;
}

double ZTexturedStyle::GetTrackerPosition(ZControl* c, int32_t coordinate) {
  const ZStyleTracker::Geometry g =
      tracker.Layout(ZRect(0, 0, c->GetWidth() - 1, c->GetHeight() - 1), ShowsValueButton(c), *this);
  // A range without length would divide by zero, so it answers 0.
  if (g.end == g.start) return 0.0;
  // The result is not clamped: with start 10 and end 110, coordinate 60 gives 0.5 and coordinate 5
  // gives -0.05. A start above end works too, as both differences change sign.
  return double(coordinate - g.start) / double(g.end - g.start);
}

// Gives the value button's rectangle, not the pointer's; it is empty when the control shows no
// button or the track has no room for it.
ZRect& ZTexturedStyle::GetTrackerThumb(ZRect& out, ZControl* c) {
  return out = tracker.Layout(ZRect(0, 0, c->GetWidth() - 1, c->GetHeight() - 1), ShowsValueButton(c), *this).valueButton;
}

ZRect& ZTexturedStyle::GetVTrackerThumb(ZRect& out, ZControl* c) {
  return out = vtracker.Layout(ZRect(0, 0, c->GetWidth() - 1, c->GetHeight() - 1), ShowsValueButton(c), *this).valueButton;
}

void ZTexturedStyle::AttachCaption(ZControl* c) { ZCaptionBar::Attach(*this, c); }

void ZTexturedStyle::DetachCaption(ZControl* c) { ZCaptionBar::Detach(c); }

ZControl* ZTexturedStyle::GetCaptionButton(ZSubControl* item) { return ZCaptionBar::FindButton(item); }
