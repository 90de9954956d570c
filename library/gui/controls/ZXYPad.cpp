/*
 * Draws and edits a pair of bound values as a handle on a rectangular or circular pad. Painting
 * and dragging both start from the values' normalised positions: GetNormalizedHandle flips Y and
 * applies the disc, GetHandlePosition turns the result into pixels of GetPadRect, and PaintOverlay
 * draws anchors, weighted lines and text around it. ProcessEvent turns mouse and key input into
 * value changes. A drag lives in displayFlags, pressPosition and the saved values between press
 * and release. SetPointCount must have run before painting, since it fixes the shape, labels and
 * colours; the constructor sees to that.
 */
#include "library/gui/controls/ZXYPad.h"

#include "library/core/math/ZXYWeights.h"
#include "library/core/string/ZFormatter.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/gui/graphics/ZPen.h"
#include "library/gui/layout/ZLayoutStyle.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/window/ZWindowSystem.h"
#include "library/gui/window/ZWindows.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZValueBase.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {
namespace K = ZInputEventKind;
// ProcessEvent tests key releases with the range kEnd to kDown, which relies on these six codes,
// 35 to 40, being contiguous.
constexpr int32_t kBackspace = 8, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
                  kDown = 40;
constexpr int32_t kCursorLink = 4, kCursorMove = 9, kCursorHidden = 13;
// Sizes the stack arrays in PaintOverlay and PaintLines, so a count above it would write past
// their ends; SetPointCount clamps to it.
constexpr int32_t kMaxPoints = 64;
constexpr const char* kHalves =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
    "upper/left half, only Y value will be edited.";

// Pulls (x, y) of the unit square into the disc inscribed in it.
void IntoDisc(double& x, double& y) {
  // The square is recentred to -1 .. 1 on both axes. Inside the disc f is 0.5, which undoes the
  // doubling and leaves the point as it was; outside, dividing by the radius puts it on the rim in
  // the same direction. The corner (1, 1) has r2 = 2 and f = 0.354, giving (0.854, 0.854).
  const double dx = 2 * x - 1, dy = 2 * y - 1;
  const double r2 = dx * dx + dy * dy;
  const double f = r2 > 1.0 ? 0.5 / std::sqrt(r2) : 0.5;
  x = f * dx + 0.5;
  y = f * dy + 0.5;
}

// A NaN or infinite value would otherwise spread through the disc, weight and pixel arithmetic,
// and converting it to an integer is undefined.
double Finite(double x, double fallback) { return std::isfinite(x) ? x : fallback; }

// The factor counts in 256ths, and the added 1 makes 256 leave alpha unchanged. An opaque colour
// with factor 40 gets alpha (256 * 40) >> 8 = 40. Factors above 256 can wrap in the 8-bit result.
ZColor WithAlpha(ZColor c, uint32_t factor) {
  c.alpha = uint8_t(((c.alpha + 1u) * factor) >> 8);
  return c;
}

int32_t Nearest(double x) { return int32_t(std::lround(x)); }
} // namespace

ZXYPad::ZXYPad(ZControl* parent, const ZString& id, const ZString& xAxis, ZValueBase* x, const ZString& yAxis,
               ZValueBase* y, bool ownsX, bool ownsY, int32_t points)
    : ZValueControlBase(parent, id, x, ownsX, y, ownsY), xName(xAxis), yName(yAxis) {
  // The flag is set before any range handling can tie the two values together as a minimum and
  // maximum.
  flags |= kKeepRangeOrder; // X and Y are independent
  controlType = 5;
  // pointCount starts at -1, so even a count of 0 gets past the early return and the colours and
  // shape are set up.
  SetPointCount(points);
}

ZXYPad::~ZXYPad() { yNameMask.Clear(); }

void ZXYPad::SetPointCount(int32_t n) {
  n = std::clamp(n, 0, kMaxPoints);
  // An unchanged count keeps the labels and any colours set by the caller; a changed one rebuilds
  // the colours but keeps the labels that still fit.
  if (n == pointCount) return;
  pointCount = n;
  circle = n != 4;
  // Each label its own empty content.
  labels.resize(std::min(labels.size(), size_t(n)));
  while (labels.size() < size_t(n)) labels.emplace_back(ZString(), 0);
  pointColors.Clear();
  for (int32_t i = 0; i < n; ++i) {
    ZColor c(0, 0, 0, 255);
    c.SetHSVFloat(float(i) / float(n), 0.5f, 0.5f);
    // Set again after the hue conversion, so the colour ends opaque whatever that does to alpha.
    // PaintOverlay reads alpha 0 as "use the line colour".
    c.alpha = 255;
    pointColors.Append(c);
  }
}

void ZXYPad::SetPointMode(int32_t n) {
  SetPointCount(n);
  // Runs even when the count did not change, so the call also switches an existing pad's display
  // over.
  displayFlags = uint8_t((displayFlags & ~(kShowValueText | kTextWithNames | kShowAxisNames)) | kShowLabels);
  shapeFlags = uint8_t(shapeFlags & ~kDrawAxes);
}

int32_t ZXYPad::ScaleSize(int32_t n) { return ZLayoutStyle::ScaleX(this, n); }

ZRect ZXYPad::GetPadRect() {
  // Right and bottom are inclusive, hence the + 1 wherever a width or height is taken from this
  // rectangle.
  ZRect r(0, 0, GetWidth() - 1, GetHeight() - 1);
  if ((displayFlags & kShowAxisNames) && (displayFlags & kNamesOutside)) {
    // Each non-empty name outside the pad takes a strip one text line plus a scaled pixel thick:
    // Y's at the left, X's at the bottom. With a text height of 12 at scale 1, a 100 x 80 control
    // keeps the pad (13, 0) to (99, 66). Without a font just the scaled pixel is reserved.
    int32_t s = ScaleSize(1);
    if (ZFont* font = GetFont()) {
      int32_t w = 0, h = 0;
      font->GetTextExtent(ZString("Ay"), w, h);
      s += h;
    }
    if (!yName.IsEmpty()) r.left += s;
    if (!xName.IsEmpty()) r.bottom -= s;
  }
  return r;
}

void ZXYPad::GetNormalizedHandle(double& x, double& y) {
  x = value ? Finite(value->GetNormalized(), 0.5) : 0.5;
  y = maxValue ? Finite(maxValue->GetNormalized(), 0.5) : 0.5;
  // Screen Y grows downwards, so a value that grows upwards is mirrored here. The disc is
  // symmetric about its centre, so pulling the point in afterwards gives the same rim position.
  if (shapeFlags & kYUp) y = 1.0 - y;
  if (circle) IntoDisc(x, y);
}

void ZXYPad::GetHandlePosition(double& x, double& y) {
  if (!value || !maxValue) {
    x = y = -1.0;
    return;
  }
  double nx = 0, ny = 0;
  GetNormalizedHandle(nx, ny);
  const ZRect r = GetPadRect();
  // The fraction is taken of the full pixel count: 0.5 on a pad 100 wide gives 50. At exactly 1.0
  // the result is right + 1, one pixel beyond the inclusive edge.
  x = r.left + std::trunc((double(r.right) - r.left + 1) * nx);
  y = r.top + std::trunc((double(r.bottom) - r.top + 1) * ny);
}

ZString ZXYPad::GetLabelText() {
  // The prompts of the value editor name the axis being edited.
  return editingMaximum_ ? yName : xName;
}

bool ZXYPad::InUpperLeft(int32_t x, int32_t y) {
  const ZRect r = GetPadRect();
  // Widened to 64 bits so that extreme coordinates cannot overflow the subtraction. On a 100 x 100
  // pad (10, 10) gives 10 < 89, upper left, and (80, 80) gives 80 < 19, lower right; a point on
  // the line counts as lower right.
  return int64_t(y) - r.top < int64_t(r.right) - x;
}

void ZXYPad::PaintGrid(ZDrawer& drawer, ZColor color, const ZRect& rect) {
  const ZColor c = WithAlpha(color, 40);
  const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  // Quarter lines, with the closing line just outside the inclusive edge: a pad 100 wide from 0
  // gets 0, 25, 50, 75 and 100. The horizontal ones are counted from the bottom in the same way.
  for (int32_t x : {rect.left, rect.left + w / 4, rect.left + w / 2, rect.left + 3 * w / 4, rect.right + 1})
    drawer.VerticalLine(x, rect.top, rect.bottom, c, 1);
  for (int32_t y : {rect.bottom, rect.bottom - h / 4, rect.bottom - h / 2, rect.bottom - 3 * h / 4, rect.top - 1})
    drawer.HorizontalLine(rect.left, y, rect.right, c, 1);
}

ZPoint ZXYPad::PaintOverlay(ZDrawer& drawer, ZColor line, bool coloured, bool drawHandle) {
  const int32_t n = pointCount;
  // A caller gets (0, 0) as the handle when a value is missing or there are fewer than three
  // anchors, and nothing is drawn.
  if (!value || !maxValue || n < 3) return ZPoint(0, 0);
  const ZRect R = GetPadRect();
  ZFont* font = GetFont();
  double hx = 0, hy = 0;
  GetHandlePosition(hx, hy);
  const ZPoint H{int32_t(hx), int32_t(hy)};
  const int32_t w = R.right - R.left + 1, h = R.bottom - R.top + 1;
  const int32_t a = ScaleSize(2);
  ZPointF anchors[kMaxPoints];
  double weights[kMaxPoints];
  ComputeXYAnchorPoints(n, anchors);
  double nx = 0, ny = 0;
  GetNormalizedHandle(nx, ny);
  // Weights are computed in unit coordinates, before rounding to pixels, so they do not depend on
  // the pad's size.
  ComputeXYWeights(n, nx, ny, GetExponent(), anchors, weights);
  ZPoint points[kMaxPoints];
  for (int32_t i = 0; i < n; ++i) points[i] = ZPoint(R.left + Nearest(anchors[i].x * w), R.top + Nearest(anchors[i].y * h));
  const ZPen pen(line, 1, 1);
  if (!circle) {
    // An origin away from (0, 0) moves the axes inside the pad and gives them arrowheads at both
    // ends; otherwise they run along the left and bottom edges with one head each.
    const bool origin = std::fabs(originX) >= 1e-10 || std::fabs(originY) >= 1e-10;
    int32_t ox = R.left, oy = R.bottom;
    if (origin) {
      ox = R.left + Nearest(originX * w);
      // Follows the same direction as the handle: originY 0.25 on a pad 100 high with bottom 99
      // lies at 74 when Y grows upwards.
      oy = (shapeFlags & kYUp) ? R.bottom - Nearest(originY * h) : R.top + Nearest(originY * h);
    }
    if (shapeFlags & kDrawAxes) {
      drawer.Line(ZPoint(ox, R.top), ZPoint(ox, R.bottom), pen);
      drawer.Line(ZPoint(R.left, oy), ZPoint(R.right, oy), pen);
      for (int32_t s : {-1, 1}) {
        drawer.Line(ZPoint(ox + s * a, R.top + a), ZPoint(ox, R.top), pen);
        drawer.Line(ZPoint(R.right - a, oy + s * a), ZPoint(R.right, oy), pen);
        if (origin) {
          drawer.Line(ZPoint(ox + s * a, R.bottom - a), ZPoint(ox, R.bottom), pen);
          drawer.Line(ZPoint(R.left + a, oy + s * a), ZPoint(R.left, oy), pen);
        }
      }
    }
    PaintGrid(drawer, line, R);
    if ((displayFlags & kShowAxisNames) && font) {
      // The mask is rendered once and kept, with width 0 meaning not yet rendered. Code that
      // changes yName must clear yNameMask too, or the earlier text stays on screen.
      if (yNameMask.Width == 0 && !yName.IsEmpty()) font->RenderTextToAlphaMask(yName, &yNameMask, true);
      ZRect box = origin ? ZRect(ox + 2, R.top + 2, R.right - 2, oy - 2)
                         : ZRect(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
      ZRect maskBox = box;
      if (displayFlags & kNamesOutside) {
        // Uses the strips GetPadRect left free: the X name goes below the pad and the Y name to
        // its left.
        box = ZRect(R.left, R.bottom, GetWidth() - 1, GetHeight() - 1);
        maskBox = ZRect(0, 0, R.left, R.bottom);
      }
      drawer.AlignedTextOut(font, box.left, box.top, box.right, box.bottom, &xName, 0x02 | 0x04 | 0x10, line, 1);
      if (yNameMask.Width > 0)
        drawer.AlphaMask(maskBox.left, maskBox.top, std::min(maskBox.right, maskBox.left + yNameMask.Width - 1),
                         std::min(maskBox.bottom, maskBox.top + yNameMask.Height - 1), &yNameMask, 0, 0, line, 1);
    }
  } else {
    drawer.Circle((R.left + R.right) / 2, (R.top + R.bottom) / 2, std::min(w, h) / 2, WithAlpha(line, 50), 1);
  }
  for (int32_t i = 0; i < n; ++i) {
    ZColor c = coloured && i < pointColors.Count() ? pointColors[i] : line;
    if (c.alpha == 0) c = line;
    // Drawn before the weight test, so the dots of a circular pad stay visible even for anchors
    // that contribute nothing.
    if (circle) drawer.FillCircle(points[i].x, points[i].y, ScaleSize(6), c, 1);
    if (weights[i] < 1e-5) continue;
    // The line fades with its anchor's weight: alpha 255 at weight 0.5 becomes 127. The limit
    // keeps a weight slightly above 1 from overflowing the 8-bit alpha.
    c.alpha = uint8_t(std::min(255.0, c.alpha * weights[i]));
    if (c.alpha != 0) drawer.Line(points[i], H, ZPen(c, 1, 1));
  }
  PaintCornerLabels(drawer, R);
  const int32_t r = ScaleSize(4);
  // Comes after the lines and corner labels so that the handle lies on top of them.
  if (drawHandle) drawer.FillCircle(H.x, H.y, r, line, 1);
  if ((displayFlags & kShowValueText) && font) {
    const ZString text = (displayFlags & kTextWithNames)
                             ? Format("{0} = {1}\n{2} = {3}")
                                   .Arg(xName)
                                   .Arg(value->GetDisplayText())
                                   .Arg(yName)
                                   .Arg(maxValue->GetDisplayText())
                                   .GetResult()
                             : Format("{0}\n{1}").Arg(value->GetDisplayText()).Arg(maxValue->GetDisplayText()).GetResult();
    int32_t tw = 0, th = 0;
    font->GetTextExtent(text, tw, th);
    const int32_t cy = (R.top + R.bottom) / 2;
    const ZColor c = WithAlpha(line, 150);
    // The text goes into the half the handle is not in, four handle radii from the middle but held
    // to leave 5/4 of its own height before the pad's edge.
    if (H.y < cy)
      drawer.AlignedTextOut(font, R.left, std::min(cy + 4 * r, R.bottom - 5 * th / 4), R.right, R.bottom, &text, 0x01,
                            c, 1);
    else
      drawer.AlignedTextOut(font, R.left, R.top, R.right, std::max(R.top + 5 * th / 4, cy - 4 * r), &text,
                            0x01 | 0x04, c, 1);
  }
  return H;
}

void ZXYPad::PaintCornerLabels(ZDrawer& drawer, const ZRect& R) {
  if (pointCount != 4 || !(displayFlags & kShowLabels)) return;
  for (size_t i = 0; i < 4 && i < labels.size(); ++i) {
    const ZContent* c = labels[i].Get();
    if (!c) continue;
    int32_t lw = 0, lh = 0;
    c->GetSize(labels[i], &drawer, lw, lh);
    // Bit 0 of the index selects the right side and bit 1 the bottom: 0 is top left, 1 top right,
    // 2 bottom left and 3 bottom right.
    const int32_t l = (i & 1) ? R.right - lw + 1 : R.left, t = (i & 2) ? R.bottom - lh + 1 : R.top;
    c->Paint(labels[i], &drawer, ZRect(l, t, l + lw - 1, t + lh - 1), nullptr, 255);
  }
}

ZPoint ZXYPad::PaintLines(ZDrawer& drawer, ZColor color, bool coloured, int32_t /*reserved*/) {
  const ZRect a = GetPadRect();
  const double cx = (double(a.left) + a.right) / 2, cy = (double(a.top) + a.bottom) / 2;
  // Without the + 1 used elsewhere, so an anchor at 1.0 ends on the last pixel of the pad.
  const double w = double(a.right) - a.left, h = double(a.bottom) - a.top;
  const int32_t n = pointCount;
  ZPointF anchors[kMaxPoints];
  ComputeXYAnchorPoints(n, anchors);
  for (int32_t i = 0; i < n; ++i) {
    const ZColor c = coloured && i < pointColors.Count() ? pointColors[i] : color;
    drawer.Line(ZPointF{cx, cy}, ZPointF{a.left + anchors[i].x * w, a.top + anchors[i].y * h}, ZPen(c, 1, 1));
  }
  double x = 0, y = 0;
  GetHandlePosition(x, y);
  return ZPoint(int32_t(x), int32_t(y));
}

void ZXYPad::Paint(ZControlDrawer& drawer) {
  if (!value || !maxValue) return;
  PaintOverlay(drawer, drawer.GetStdColor(1), true, true);
}

void ZXYPad::DetachStyle() {
  ZValueControlBase::DetachStyle();
  // The mask was rendered with the font in use until now; clearing it makes the next paint render
  // the name again.
  yNameMask.Clear();
}

void ZXYPad::DragTo(const ZInputEvent& event) {
  const ZPoint at(event.x - windowPos.x, event.y - windowPos.y);
  double dx = double(at.x) - pressPosition.x, dy = double(at.y) - pressPosition.y;
  // Fine mode cuts each step to a fifth: 10 pixels count as 2.
  if ((event.keyState & KeyStateCtrl) || HasFlag(kFlagMiddlePressed)) {
    dx *= 0.2;
    dy *= 0.2;
  }
  const ZRect r = GetPadRect();
  // The full range takes at least 200 pixels of travel, so small pads stay controllable: 10 pixels
  // on a pad 150 wide change the value by 10 / 200 = 0.05, while 400 wide gives 0.025.
  const double sx = std::max(200.0, double(r.right) - r.left + 1), sy = std::max(200.0, double(r.bottom) - r.top + 1);
  double x = Finite(value->GetNormalized(), 0.5), y = Finite(maxValue->GetNormalized(), 0.5);
  if (!(displayFlags & kYOnly)) x += dx / sx;
  if (!(displayFlags & kXOnly)) y += (shapeFlags & kYUp) ? -dy / sy : dy / sy;
  // The pull towards the centre scales both coordinates, so on a circular pad a locked axis can
  // still change once the point leaves the disc.
  if (circle) {
    // The disc is in screen orientation; Y's direction does not change the rim.
    IntoDisc(x, y);
  }
  SetNormalizedClamped(x, false);
  SetNormalizedClamped(y, true);
  // Each step is measured from where the cursor stands afterwards.
  pressPosition = SetMousePosition(pressPosition.x, pressPosition.y, at, event.touchPointer > 0);
}

void ZXYPad::OpenEditor(bool upperLeft) {
  // Set just for the duration of the edit, since GetLabelText reads it to choose between the axis
  // names.
  editingMaximum_ = upperLeft;
  EditValueAsText(upperLeft);
  editingMaximum_ = false;
}

int32_t ZXYPad::ProcessEvent(ZInputEvent& event) {
  // Everything below dereferences both values, so a pad lacking either one leaves its events to
  // the base class.
  if (!value || !maxValue) return ZValueControlBase::ProcessEvent(event);
  const uint8_t keys = event.keyState;
  const bool ctrl = keys & KeyStateCtrl, alt = keys & KeyStateAlt, shift = keys & KeyStateShift;
  const bool textEditing = (flags & kShiftClickEdits) != 0;
  const int32_t px = event.x - windowPos.x, py = event.y - windowPos.y;
  // Computed for key events as well: Home, End and the wheel act on Y or X according to the half
  // the event's coordinates fall in.
  const bool upperLeft = InUpperLeft(px, py);
  switch (event.kind) {
  case K::MouseLeftDown:
    // Drops an axis lock left by a drag whose release never arrived, before a new one is chosen.
    EndDrag();
    // A Shift press starts no drag; the editor opens on the release, which finds IsDragging false.
    if (textEditing && shift) return 1;
    displayFlags |= kDragging;
    pressPosition = ZPoint(px, py);
    savedX = Finite(value->GetNormalized(), 0.5);
    savedY = Finite(maxValue->GetNormalized(), 0.5);
    // The lock is decided at the press and holds until the drag ends, even when the pointer
    // crosses into the other half.
    if (alt) displayFlags |= upperLeft ? kYOnly : kXOnly;
    return 1;
  case K::MouseMove:
    if (!IsDragging()) break;
    DragTo(event);
    return 1;
  case K::MouseLeftUp:
    if (!HasFlag(kFlagLeftPressed)) break;
    if (IsDragging()) {
      EndDrag();
      return 1;
    }
    if (textEditing && shift) OpenEditor(upperLeft);
    return 1;
  case K::MouseLeftDoubleClick:
    EndDrag();
    if (textEditing) {
      OpenEditor(upperLeft);
      return 1;
    }
    break;
  case K::MouseRightDown:
  case K::MouseRightDoubleClick: return 1;
  case K::MouseRightUp:
    EndDrag();
    if (ctrl) {
      // Alt spares the axis of the other half: with Ctrl and Alt in the lower right, X is reset
      // and Y is kept.
      if (!(alt && upperLeft)) value->ResetToDefault();
      if (!(alt && !upperLeft)) maxValue->ResetToDefault();
    }
    ExecuteOnChange();
    Refresh();
    return 1;
  case K::MouseWheel: {
    if (keys & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) break;
    const int32_t notches = WheelNotches(event.wheelDelta);
    StepBy(4 * notches, upperLeft);
    return 1;
  }
  case K::KeyDown:
    switch (event.key) {
    case kEscape:
    case kBackspace:
      // Restores the values of the press without ending the drag, so further movement continues
      // from them. When nothing is being dragged the key goes on to ZControl.
      if (!IsDragging()) break;
      value->SetNormalized(savedX);
      maxValue->SetNormalized(savedY);
      ExecuteOnChange();
      Refresh();
      return 1;
    case kEnd:
    case kHome: SetNormalizedClamped(event.key == kEnd ? 1.0 : 0.0, upperLeft); return 1;
    case kLeft:
    case kRight: StepBy((event.key == kRight ? 1 : -1) * (ctrl ? 1 : 10), false); return 1;
    case kUp:
    // Up raises Y whether or not kYUp is set, as the steps act on the value and not on the screen
    // position. Ctrl makes the step ten times smaller.
    case kDown: StepBy((event.key == kUp ? 1 : -1) * (ctrl ? 1 : 10), true); return 1;
    default: break;
    }
    break;
  case K::KeyUp:
    // The releases of keys handled above are consumed too, so ZControl does not see a release
    // without its press.
    if (event.key >= kEnd && event.key <= kDown) return 1;
    if ((event.key == kEscape || event.key == kBackspace) && IsDragging()) return 1;
    break;
  // Ends the drag but still lets ZControl handle the loss of focus.
  case K::FocusLost: EndDrag(); break;
  default: break;
  }
  return ZControl::ProcessEvent(event);
}

int32_t ZXYPad::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) {
  if ((flags & kShiftClickEdits) && window && window->HasNativeWindow()) {
    ZWindows* gui = ZWindows::Get();
    ZWindowSystem* service = gui ? gui->GetWindowSystem() : nullptr;
    // Tested before the drag state, so holding Shift shows the link cursor even during a drag.
    if (service && (service->GetMouseKeyState() & KeyStateShift)) return kCursorLink;
  }
  return IsDragging() ? kCursorHidden : kCursorMove;
}

void ZXYPad::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "control", "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.");
  const ZString s(kHalves);
  // Adds one list item per call. Texts passed with halves set end in a space, because the sentence
  // about the two halves is appended directly to them.
  const auto add = [&](const char* text, bool halves) {
    ZString line(text);
    if (halves) line.Append(s);
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(line));
    node.AppendChild(item);
  };
  add("<control>Click and drag using the left mouse button</control> to change the values.", false);
  add("<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the values. ",
      true);
  add("<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
      "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
      false);
  add("<control>Click using the right mouse button</control> the select the default values.", false);
  add("<control>Hold Alt and click using the right mouse button</control> the select the default value for one of "
      "the coordinates. ",
      true);
  add("<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
      "maximal one. ",
      true);
  add("<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
      "dragging.",
      false);
  if (flags & kShiftClickEdits)
    add("<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> "
        "lets you edit the values as text. You can use the virtual keyboard or type on your computer keyboard. ",
        true);
}
