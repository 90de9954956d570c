// Control painting with the textured style: the section, element, rectangle and state of
// each control type, the inversion a control takes from its look element, and the painting
// services of check marks, list and menu rows, trees, tabs, menu bars and splitters.
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/styles/ZStyleControlBits.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/gui/styles/ZTexturedStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints controls by their controlType and keeps their inversion in step with what is painted.
// PaintControl takes the draw state from the control itself, while the services for marks, rows,
// tabs, menu bars and splitters take it from the drawer, some of them changing its bits first.
// UpdateInversion and InvertByRow hand the chosen element state to ApplyInversion, so that content
// painted on top can pick matching colours. LoadStyle must have run before, since it sets the
// section pointers and the looks table used here.
uint8_t DrawState(ZControl* control) {
  uint8_t state = 0;
  if (control) control->GetDrawState(state);
  return state;
}

// Weighted brightness in 16-bit fixed point. The weights add up to 65535, so white gives 255 x
// 65535, and callers compare with 1 << 23 as the middle. Grey 128 gives 8388480 and still counts
// as dark, grey 129 gives 8454015 and counts as light.
int64_t Luma(ZColor c) { return int64_t(c.red) * 19595 + int64_t(c.green) * 38469 + int64_t(c.blue) * 7471; }

// The row, tab and menu bar rule: the content inverts by the state painted; "By the parent"
// rows take the list's saved inversion.
void InvertByRow(ZStyleElement& element, ZControl* control, uint8_t flags, ZStyle* style) {
  if (!control) return;
  if (element.states[element.ChooseState(flags)].ApplyInversion(control, style))
    ZStyleControlBits::Set(control, ZStyleControlBits::kBackgroundInverted,
                           ZStyleControlBits::Has(control, ZStyleControlBits::kSavedInversion));
}

} // namespace

// Walks up from the parent, never looking at the control's own type, and stops at the nearest
// ancestor that has a background section. A knob in a tab set (22) inside a display (5) yields 5.
// A null control or a chain without a match counts as lying in a window.
int32_t ZTexturedStyle::GetContainerKind(const ZControl* control) {
  for (const ZControl* c = control ? control->parent : nullptr; c; c = c->parent) {
    switch (c->controlType) {
    case 2: case 3: case 4: case 5: case 6: case 17: case 23: return c->controlType;
    default: break;
    }
  }
  return 2;
}

// The slots follow the order in which LoadSections fills them: control, display, editor. Knobs in
// other containers, and slots that are still null, use the main section.
ZStyleKnob& ZTexturedStyle::KnobFor(ZControl* control) {
  const bool isRotator = control && control->controlType == 13;
  ZStyleKnob* const* inside = isRotator ? rotatorIn : knobIn;
  ZStyleKnob& main = isRotator ? rotator : knob;
  switch (GetContainerKind(control)) {
  case 4: return inside[0] ? *inside[0] : main;
  case 5: return inside[1] ? *inside[1] : main;
  case 6: return inside[2] ? *inside[2] : main;
  default: return main;
  }
}

void ZTexturedStyle::GetKnobValueArea(ZControl* control, int32_t& width, int32_t& height) {
  KnobFor(control).GrowTextSize(*this, control, width, height);
}

// Rectangles here include their right and bottom edges, hence the width and height less 1. A null
// control or a type without a case paints nothing and still returns true; trackers and progress
// bars return what their section reports.
bool ZTexturedStyle::PaintControl(ZControl* c, ZDrawer& drawer) {
  if (!c) return true;
  const int32_t w = c->GetWidth(), h = c->GetHeight();
  const ZRect r(0, 0, w - 1, h - 1);
  const uint8_t f = DrawState(c);
  switch (c->controlType) {
  case 2: {
    window.Paint(c, drawer, *this, r.left, r.top, r.right, r.bottom, f);
    // The size grip of a resizable top-level window.
    if (!c->IsWindow() || !(c->HasFlag(kFlagResizableX) || c->HasFlag(kFlagResizableY))) return true;
    const int32_t n = std::max(1, window.background.Normal().rect.lineWidth);
    const int32_t b = std::min(looks[2].borderX, looks[2].borderY);
    // The grip's legs run from s to t pixels inside the far edges. With a line width of 1 and
    // borders of 6, s is 2 and t is max(6, 9) = 9, so a 300 x 200 window gets the corners (290,
    // 197), (297, 197) and (297, 190).
    const int32_t s = n + 1, t = std::max(n + 5, b * 15 / 10);
    drawer.FillTriangle(w - 1 - t, h - 1 - s, w - 1 - s, h - 1 - s, w - 1 - s, h - 1 - t, ZColor(0, 0, 0), 1);
    return true;
  }
  case 3: panel.Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 4: control.Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 17: edit.Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 23: menu.Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 5: displayPointer->Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 6: editorPointer->Paint(c, drawer, *this, 0, 0, r.right, r.bottom, f); return true;
  case 8: button.image.PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  case 9: captionButton.image.PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  case 10: {
    auto* facet = dynamic_cast<ZStyleCheckBoxFacet*>(c);
    ZStyleCheckBox& t = facet && facet->radio ? radioButton : checkBox;
    t.image.PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true);
    const int32_t x = t.image.borderX;
    // The column width comes from the check box even for a radio button, because both share type
    // 10 and FillLooks reserves the text offset from the check box mark.
    const int32_t v = checkBox.on.Normal().rect.width;
    const int32_t state = facet ? facet->checkState : 0;
    ZStyleElement& e = state == 1 ? t.on : state == 2 ? t.grayed : t.off;
    const ZStyleElementState& n = e.Normal();
    const int32_t ew = n.rect.width, eh = n.value ? n.rect.width : n.rect.height;
    // A mark as wide as the column starts at the border: with v and ew 13 and x 3 this is (0 + 6 +
    // 1) / 2 = 3. A narrower mark moves right by half the difference, so that it is centred in the
    // column.
    const int32_t x1 = (v - ew + 2 * x + 1) / 2, y1 = (h - eh) / 2;
    e.PaintForState(c, drawer, x1, y1, x1 + ew - 1, y1 + eh - 1, f, false);
    return true;
  }
  case 11:
  case 12: {
    auto* facet = dynamic_cast<ZStyleTrackerFacet*>(c);
    const int32_t values = facet ? facet->valueCount : 0;
    // A single value is kept in second; first counts only when there are two. An absent end is
    // passed as kNone.
    const double a = values >= 2 ? facet->first : ZStyleTracker::kNone;
    const double b = values >= 1 ? facet->second : ZStyleTracker::kNone;
    ZStyleTracker& t = c->controlType == 11 ? tracker : vtracker;
    return t.Paint(c, drawer, a, b, r, f, facet && facet->valueButton, *this);
  }
  case 13:
  case 14: KnobFor(c).Paint(*this, drawer, c, f); return true;
  case 15:
  case 16: {
    ZStyleScrollBar& t = c->controlType == 15 ? hscrollbar : vscrollbar;
    bool dark = false;
    if (c->parent) {
      ZColor shape;
      c->GetColor(shape, 1);
      // The brightest channel decides, not the weighted brightness: (128, 0, 0) is light here
      // although Luma would place it on the dark side. Without a parent the colour is not asked
      // for and the light pictures are used.
      dark = std::max({shape.red, shape.green, shape.blue}) < 128;
    }
    (dark ? t.imageDark : t.image).PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true);
    auto* facet = dynamic_cast<ZStyleScrollBarFacet*>(c);
    // An end before the start means there is no locator to draw. Equal ends still give one pixel,
    // since both are included.
    if (!facet || facet->locatorEnd < facet->locatorStart) return true;
    const ZRect l = c->controlType == 15 ? ZRect(facet->locatorStart, 0, facet->locatorEnd, r.bottom)
                                         : ZRect(0, facet->locatorStart, r.right, facet->locatorEnd);
    (dark ? t.locatorDark : t.locator).PaintForState(c, drawer, l.left, l.top, l.right, l.bottom, f, true);
    return true;
  }
  case 18:
  case 19: valuePointer->PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  case 20: selectorPointer->PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  case 21: {
    auto* facet = dynamic_cast<ZStyleProgressFacet*>(c);
    // An empty range stays at 1.0 and shows a full bar, which also avoids dividing by almost
    // nothing. The absolute difference lets a reversed range through: 2 between 10 and 0 gives -8
    // / -10 = 0.8.
    double p = 1.0;
    if (facet && std::fabs(facet->maximum - facet->minimum) >= 1e-10)
      p = (facet->value - facet->minimum) / (facet->maximum - facet->minimum);
    return progressBar.Paint(c, drawer, 0.0, p, r, f, false, *this);
  }
  case 22: tabSet.image.PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  case 24: menuBar.image.PaintForState(c, drawer, 0, 0, r.right, r.bottom, f, true); return true;
  default: return true;
  }
}

// Knobs and rotators take their element from the section for their container, other types from the
// looks table. A type without an element copies its parent's inversion, or is set to not inverted
// when it has no parent. Controls marked kKeepInversion are left as they are.
void ZTexturedStyle::UpdateInversion(ZControl* c) {
  if (!c || ZStyleControlBits::Has(c, ZStyleControlBits::kKeepInversion)) return;
  ZStyleElement* e = nullptr;
  if (c->controlType == 13 || c->controlType == 14) {
    e = &KnobFor(c).valueButton;
  } else if (c->controlType >= 0 && c->controlType < kControlTypes) {
    e = looks[c->controlType].element;
  }
  if (!e) {
    ZStyleControlBits::Set(c, ZStyleControlBits::kBackgroundInverted,
                           c->parent && ZStyleControlBits::Has(c->parent, ZStyleControlBits::kBackgroundInverted));
    return;
  }
  e->states[e->ChooseState(DrawState(c))].ApplyInversion(c, this);
}

void ZTexturedStyle::PaintCheckMark(ZDrawer& drawer, int32_t markState, const ZRect& rect) {
  const uint8_t s = drawer.GetState();
  const float factor = float(checkIcons.alpha) * ((s & kEnabled) ? 1.0f : DisabledAlpha) *
                       ((s & kFocused) ? FocusedAlpha : 1.0f) * ((s & kHighlighted) ? HighlightedAlpha : 1.0f) *
                       ((s & kClicked) ? ClickedAlpha : 1.0f);
  // Factors above 1 can push the product past a byte, for example 255 x 1.2 = 306, so it is
  // clamped before the conversion.
  const uint8_t a = uint8_t(std::clamp(factor, 0.0f, 255.0f));
  ZAlphaMask& mask = markState == 2 ? checkIcons.grayed : (markState == 1 || markState == 3) ? checkIcons.on : checkIcons.off;
  if (mask.IsEmpty()) return;
  // Colour 1, in its inverted form (colour 6) where the control paints inverted, as the
  // text of a selected row does: a light mark would hardly show on the light row.
  const auto* owner = dynamic_cast<ZControlDrawer*>(&drawer);
  ZColor c = owner && owner->GetControl() && IsInverted(owner->GetControl(), s) ? Colors[6] : Colors[1];
  // Adding 1 before the shift keeps full strength exact: 255 with a = 255 gives 256 x 255 >> 8 =
  // 255.
  c.alpha = uint8_t(((c.alpha + 1) * a) >> 8);
  drawer.DrawImageFitted(rect, &mask, ZRect(0, 0, mask.Width - 1, mask.Height - 1), 0, c, 1, -1, -1);
}

void ZTexturedStyle::PaintListRow(ZControl* c, ZDrawer& drawer, const ZRect& rect, uint8_t rowFlags, bool cursor) {
  uint8_t flags = drawer.GetState();
  // Bit 4 of rowFlags marks an enabled row and bit 8 a selected one. A row without bit 4 is
  // painted in the disabled state even when the list itself is enabled.
  if (!(rowFlags & 4)) flags = uint8_t(flags & ~kEnabled);
  const bool isMenu = c && c->controlType == 23;
  ZStyleElement& selectedItem = isMenu ? menuSelectedItem : listSelectedItem;
  ZStyleElement& rowSelector = isMenu ? menuSelector : listSelector;
  if (rowFlags & 8) {
    selectedItem.PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
    // The cursor goes on after the selection, so an opaque selector hides the selected item below
    // it.
    if (cursor) rowSelector.PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
  } else if (cursor) {
    rowSelector.PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
  } else {
    if (c)
      ZStyleControlBits::Set(c, ZStyleControlBits::kBackgroundInverted,
                             ZStyleControlBits::Has(c, ZStyleControlBits::kSavedInversion));
    return;
  }
  InvertByRow(selectedItem, c, DrawState(c), this);
}

namespace {

ZColor TreeColor(ZTexturedStyle& style, ZControl* c) {
  ZColor color;
  style.GetColor(color, 1, c, DrawState(c));
  if (style.invertLineColor) {
    // The black and white constants bring their own alpha, so that of the line colour is saved and
    // put back.
    const uint8_t a = color.alpha;
    color = Luma(color) < (int64_t(1) << 23) ? ZColor(255, 255, 255) : ZColor(0, 0, 0);
    color.alpha = a;
  }
  return color;
}

} // namespace

void ZTexturedStyle::PaintTreeCross(ZControl* c, ZDrawer& drawer, const ZRect& rect, int32_t crossX, int32_t crossY,
                                    bool open) {
  const ZColor line = TreeColor(*this, c);
  // The mark is black on a light line colour and white on a dark one, so the plus stays readable
  // whichever way TreeColor went.
  ZColor mark = Luma(line) >= (int64_t(1) << 23) ? ZColor(0, 0, 0) : ZColor(255, 255, 255);
  mark.alpha = line.alpha;
  const int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  // Taken from the width alone: 15 pixels give 7 - 2 = 5.
  const int32_t radius = (rect.right - rect.left + 1) / 2 - 2;
  if (open) {
    drawer.FillCircle(cx, cy, radius, mark, 1);
    drawer.Circle(cx, cy, radius, line, 1);
    return;
  }
  drawer.FillCircle(cx, cy, radius, line, 1);
  drawer.Circle(cx, cy, radius, line, 1);
  // The strokes stop this far from the rectangle's sides: with 3, a rectangle from 0 to 14 gets
  // strokes from 3 to 11. They cross at the caller's crossX and crossY, not at the computed
  // centre.
  const int32_t o = parentCrossOffset;
  drawer.Line(ZPoint(rect.left + o, crossY), ZPoint(rect.right - o, crossY), ZPen(mark));
  drawer.Line(ZPoint(crossX, rect.top + o), ZPoint(crossX, rect.bottom - o), ZPen(mark));
}

void ZTexturedStyle::PaintTreeLine(ZControl* c, ZDrawer& drawer, ZPoint from, ZPoint to) {
  drawer.Line(from, to, ZPen(TreeColor(*this, c)));
}

void ZTexturedStyle::PaintTabItem(ZControl* c, ZDrawer& drawer, const ZRect& rect, bool selected) {
  ZStyleElement& e = selected ? tabSet.selectedItem : tabSet.item;
  const uint8_t flags = drawer.GetState();
  e.PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
  InvertByRow(e, c, flags, this);
}

void ZTexturedStyle::PaintMenuBarItem(ZControl* c, ZDrawer& drawer, const ZRect& rect, bool selected, bool enabled) {
  ZStyleElement& e = selected ? menuBar.selectedItem : menuBar.item;
  uint8_t flags = drawer.GetState();
  // The changed flags serve both the painting and InvertByRow, so the text colour follows the
  // disabled look as well.
  if (!enabled) flags = uint8_t(flags & ~kEnabled);
  e.PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
  InvertByRow(e, c, flags, this);
}

void ZTexturedStyle::PaintSplitter(ZControl* c, ZDrawer& drawer, const ZRect& rect, int32_t direction, bool dragging) {
  uint8_t flags = drawer.GetState();
  // The clicked bit follows dragging alone; whatever the drawer carried in it is replaced.
  flags = dragging ? uint8_t(flags | kClicked) : uint8_t(flags & ~kClicked);
  (direction == 2 ? splitterVertical : splitterHorizontal)
      .PaintForState(c, drawer, rect.left, rect.top, rect.right, rect.bottom, flags, true);
}
