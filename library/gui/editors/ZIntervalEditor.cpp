/*
 * Lets the user edit a row of adjoining intervals on a graph, with limits, values and second
 * values held as normalized positions from 0 to 1. Interval i lies between limits i - 1 and i, and
 * the outer intervals reach to the edges. A left press picks what is dragged, Move writes the new
 * value through its ZValueBase and fires the change event at once, and the release ends the drag.
 * With Shift, the press remembers a value and the release opens a text dialog for it. Painting
 * stores the rectangles of the contents, which the later hit tests read.
 */
#include "library/gui/editors/ZIntervalEditor.h"

#include "library/gui/ZGraphEditor.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/editors/ZEditDialog.h"
#include "library/gui/graphics/ZDrawer.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZValueBase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kAlphaBlend = 1;
// The distance KeepLimitsOrdered puts between limits it pushes, in normalized units: next to a
// limit at 0.5, a pushed left neighbour goes to 0.49999.
constexpr double kGap = 0.00001;

int32_t Round(double v) { return int32_t(std::lround(v)); }

} // namespace

ZIntervalEditor::ZIntervalEditor() = default;

ZIntervalEditor::~ZIntervalEditor() = default;

// The target is forgotten together with the dialog. OnTextTyped returns when it is null, so no
// text is written to a value that may be gone.
void ZIntervalEditor::CloseTextDialog() {
  textDialog_.reset();
  textTarget = nullptr;
}

// The index is not checked here; callers must pass one within limits. The result keeps its
// fraction, and callers round it where they need to.
double ZIntervalEditor::LimitPixel(int32_t k) const { return ToPixelX(limits[size_t(k)]->GetNormalized()); }

// With limits at pixels 100 and 200, interval 1 starts at 100, while interval 0 starts at the
// plot's left edge.
double ZIntervalEditor::LeftPixel(const ZGraphEditor& graph, int32_t i) const {
  return i > 0 ? LimitPixel(i - 1) : double(graph.PlotRect.left);
}

double ZIntervalEditor::RightPixel(const ZGraphEditor& graph, int32_t i) const {
  return i < int32_t(limits.size()) ? LimitPixel(i) : double(graph.PlotRect.right);
}

// Counts the limits at or left of x, which gives the interval because the limits ascend. With
// limits at pixels 100 and 200, x = 99 gives 0, x = 100 gives 1 and x = 250 gives 2. The result is
// capped at the last interval; without intervals it is -1.
int32_t ZIntervalEditor::IntervalAt(double x) const {
  if (intervals.empty()) return -1;
  int32_t n = 0;
  for (size_t k = 0; k < limits.size(); ++k) n += LimitPixel(int32_t(k)) <= x;
  return std::min(n, int32_t(intervals.size()) - 1);
}

// The first limit not left of the tolerance decides, which relies on ascending limits. With a
// tolerance of 5 and limits at 100 and 108, x = 104 gives the left one although both are in reach.
int32_t ZIntervalEditor::LimitAt(const ZGraphEditor& graph, int32_t x) const {
  const int32_t t = graph.Scaled(5);
  for (size_t k = 0; k < limits.size(); ++k) {
    const int32_t px = int32_t(LimitPixel(int32_t(k)));
    if (px >= x - t) return px <= x + t ? int32_t(k) : -1;
  }
  return -1;
}

// Tests the height alone; the caller has already chosen the interval by its column. An index out
// of range or an interval without a value is no hit.
bool ZIntervalEditor::OnValue(const ZGraphEditor& graph, int32_t i, int32_t y) const {
  if (i < 0 || i >= int32_t(intervals.size()) || !intervals[size_t(i)].value) return false;
  return std::fabs(ToPixelY(intervals[size_t(i)].value->GetNormalized()) - y) < graph.Scaled(5);
}

// The second value's handle lives in the strip along the plot's bottom and moves linearly across
// the interval: from 100 to 200, a value of 0.25 puts it at 125.
bool ZIntervalEditor::OnSecondValue(const ZGraphEditor& graph, int32_t i, int32_t x, int32_t y) const {
  if (i < 0 || i >= int32_t(intervals.size()) || !intervals[size_t(i)].second) return false;
  const ZRect& plot = graph.PlotRect;
  if (y < plot.bottom - graph.Scaled(20) || y > plot.bottom) return false;
  const double xL = LeftPixel(graph, i), xR = RightPixel(graph, i);
  const double s = intervals[size_t(i)].second->GetNormalized();
  return std::fabs(xL + Round((xR - xL) * s) - x) < graph.Scaled(5);
}

// The first and last intervals have no centre point, since it needs a limit on both sides.
bool ZIntervalEditor::OnCentre(const ZGraphEditor& graph, int32_t i, int32_t x, int32_t y) const {
  if (i <= 0 || i >= int32_t(limits.size())) return false;
  const int32_t t = graph.Scaled(5);
  return std::fabs(ToPixelY(referenceLevel) - y) < t && std::fabs((LimitPixel(i - 1) + LimitPixel(i)) / 2 - x) < t;
}

// Reads the rectangles PaintInterval stored at the last paint, so contents can be hit once they
// have been painted. Where rectangles overlap, the first content wins.
int32_t ZIntervalEditor::ContentAt(int32_t i, int32_t x, int32_t y) const {
  if (i < 0 || i >= int32_t(intervals.size())) return -1;
  const std::vector<Content>& contents = intervals[size_t(i)].contents;
  for (size_t c = 0; c < contents.size(); ++c)
    if (contents[c].rect.Contains(x, y)) return int32_t(c);
  return -1;
}

// Keeps the limit within 0 to 1 but does not look at its neighbours; callers run KeepLimitsOrdered
// afterwards.
void ZIntervalEditor::SetLimit(int32_t k, double v) { limits[size_t(k)]->SetNormalized(std::clamp(v, 0.0, 1.0)); }

// Limit k has just moved and pushes the neighbours it has reached or passed. With 0.3, 0.4 and
// 0.6, moving the last to 0.2 sets the middle one to 0.19999 and the first to 0.19998. Each walk
// stops at the first neighbour already in order.
void ZIntervalEditor::KeepLimitsOrdered(int32_t k) {
  const int32_t n = int32_t(limits.size());
  if (k < 0 || k >= n) return;
  auto at = [&](int32_t j) { return limits[size_t(j)]->GetNormalized(); };
  int32_t start = k;
  for (int32_t j = k - 1; j >= 0 && at(j) >= at(j + 1); --j) {
    const double v = at(j + 1) - kGap;
    if (v < 0.0) {
      // Nothing more fits on the left: the right walk orders everything from the first.
      start = 0;
      break;
    }
    limits[size_t(j)]->SetNormalized(v);
  }
  for (int32_t j = start + 1; j < n && at(j) <= at(j - 1); ++j) {
    const double v = at(j - 1) + kGap;
    if (v > 1.0) break;
    limits[size_t(j)]->SetNormalized(v);
  }
}

// Subscribers run before this returns, so the value must be written first. Clicks and selection
// changes go through the GUI queue instead.
void ZIntervalEditor::Fire(ZEventT<ZIntervalEvent>& event, int32_t index) {
  event.ExecuteImmediately({nullptr, this, index, 0});
}

// Draws the value bar, the second value's bar, the centre point and then the contents on top. The
// unnamed last argument is not used, as Paint has already drawn the selection's background.
void ZIntervalEditor::PaintInterval(ZGraphEditor& graph, ZDrawer& drawer, ZColor color, int32_t i, double x1,
                                    double x2, bool) {
  const Interval& band = intervals[size_t(i)];
  const ZRect& plot = graph.PlotRect;
  ZColor fill = color;
  // Half the colour's alpha, rounded: 255 becomes 128.
  fill.alpha = uint8_t((color.alpha * 128 + 128) / 256);
  // 1.
  if (band.value) {
    // The bar runs between the reference level and the value, which may lie on either side of it;
    // hence the ordering of the two rows.
    const int32_t y0 = Round(ToPixelY(referenceLevel)), y1 = Round(ToPixelY(band.value->GetNormalized()));
    drawer.FillRectangle(Round(x1), std::min(y0, y1), Round(x2), std::max(y0, y1), fill, kAlphaBlend);
  }
  // 2.
  if (band.second) {
    // The bar runs from the interval's centre to the handle, so a second value of 0.5 has next to
    // no width. Its strip has the height OnSecondValue tests.
    const int32_t centre = Round((x1 + x2) / 2), at = Round(x1 + Round((x2 - x1) * band.second->GetNormalized()));
    drawer.FillRectangle(std::min(centre, at), plot.bottom - graph.Scaled(20), std::max(centre, at), plot.bottom, fill,
                         kAlphaBlend);
  }
  // 3.
  if (i > 0 && i < int32_t(limits.size()))
    drawer.FillCircle(Round((x1 + x2) / 2), Round(ToPixelY(referenceLevel)), 2, drawer.GetStdColor(1), kAlphaBlend);
  // 4. Three columns as wide as the widest content, contents as high as the tallest.
  std::vector<Content>& contents = intervals[size_t(i)].contents;
  if (contents.empty()) return;
  int32_t w = 0, h = 0;
  // Measures before placing, since all contents share one cell size. Only the variant the current
  // state selects is counted.
  for (const Content& c : contents) {
    const ZContentRef& ref = (c.state && *c.state) ? c.on : c.off;
    if (ref.IsNull()) continue;
    int32_t cw = 0, ch = 0;
    ref->GetSize(ref, &drawer, cw, ch);
    w = std::max(w, cw);
    h = std::max(h, ch);
  }
  const int32_t left = Round(x1) + 3, right = Round(x2) - 3, top = plot.top + 3, bottom = plot.bottom - 3;
  // Each column keeps its own next free row from the top and from the bottom.
  int32_t nextTop[3] = {top, top, top}, nextBottom[3] = {bottom, bottom, bottom};
  for (Content& c : contents) {
    ZContentRef& ref = (c.state && *c.state) ? c.on : c.off;
    // Emptied before the null check, so a content that is not painted this time does not keep its
    // old rectangle for ContentAt.
    c.rect = ZRect(0, 0, -1, -1);
    if (ref.IsNull()) continue;
    const bool sides = c.placement & kSideColumns;
    const int32_t column = (c.placement & kLeftColumn) ? 0 : sides ? 2 : 1;
    // Rectangles include their last pixel, hence the + 1: with right at 196 and a width of 20, the
    // content covers 177 to 196.
    int32_t x = column == 0 ? left : column == 2 ? right - w + 1 : (left + right - w + 1) / 2;
    int32_t y = 0;
    if (c.placement & kFromTop) {
      y = nextTop[column];
      nextTop[column] += h + 3;
    } else if (c.placement & kFromBottom) {
      y = nextBottom[column] - h + 1;
      nextBottom[column] -= h + 3;
    } else {
      y = (top + bottom - h + 1) / 2;
    }
    c.rect = ZRect(x, y, x + w - 1, y + h - 1);
    // The colour is set at each paint, so a content follows the colour of its band.
    ZContent* recoloured = ref.MakePrivate();
    recoloured->Color = color;
    ref->Paint(ref, &drawer, c.rect, nullptr, 255);
  }
}

void ZIntervalEditor::PaintHint(ZGraphEditor& graph, ZColor color) {
  ZValueBase* shown = nullptr;
  ZString text;
  // A running drag decides the text, even when the pointer has left the plot. Otherwise the text
  // follows what lies under the pointer.
  if (draggedValue >= 0) shown = intervals[size_t(draggedValue)].value;
  else if (draggedSecond >= 0) shown = intervals[size_t(draggedSecond)].second;
  else if (draggedLimit >= 0) shown = limits[size_t(draggedLimit)];
  else if (movedInterval >= 0 && movedInterval + 1 < int32_t(limits.size())) {
    text = limits[size_t(movedInterval)]->ToText();
    text.Append(ZString(" .. "));
    text.Append(limits[size_t(movedInterval) + 1]->ToText());
  } else {
    const ZPoint p = graph.PointerPos;
    if (graph.PlotRect.Contains(p.x, p.y)) {
      const int32_t i = IntervalAt(p.x);
      const int32_t k = LimitAt(graph, p.x);
      // The later tests override the earlier ones: a second value wins over a value, and a value
      // over a limit.
      if (k >= 0) shown = limits[size_t(k)];
      if (OnValue(graph, i, p.y)) shown = intervals[size_t(i)].value;
      if (OnSecondValue(graph, i, p.x, p.y)) shown = intervals[size_t(i)].second;
    }
  }
  if (shown) text = shown->ToText();
  if (!text.IsEmpty()) graph.SetHoverText(text, color);
}

void ZIntervalEditor::Paint(ZGraphEditor& graph, ZDrawer& drawer) {
  // 1.
  if (intervals.empty()) return;
  // The early returns come before the clip rectangle is changed, so they leave nothing to restore.
  const ZRect clip = drawer.GetClipRect().Intersected(graph.PlotRect);
  if (clip.IsEmpty()) return;
  const ZRect saved = drawer.GetClipRect();
  drawer.SetClipRect(clip);
  // 2.
  const ZColor c = GetColor(drawer);
  const ZColor line = drawer.GetStdColor(1);
  const ZRect& plot = graph.PlotRect;
  // 3.
  double x0 = ToPixelX(0.0);
  // The right edge of each interval is carried over as the left edge of the next. Past the last
  // limit the interval ends at axis position 1.
  for (int32_t i = 0; i < int32_t(intervals.size()); ++i) {
    const double x1 = i < int32_t(limits.size()) ? LimitPixel(i) : ToPixelX(1.0);
    const Interval& band = intervals[size_t(i)];
    ZColor color = band.ownColor ? drawer.GetStdColor(band.colorIndex) : c;
    // The selection is read through a pointer that must be set; -1 matches no interval.
    const bool selected = i == *selection;
    if (selected) {
      ZColor fill = color;
      fill.alpha = uint8_t((color.alpha * 100 + 100) / 256);
      drawer.FillRectangle(Round(x0), plot.top, Round(x1), plot.bottom, fill, kAlphaBlend);
    }
    PaintInterval(graph, drawer, color, i, x0, x1, selected);
    // The line at the interval's left limit is drawn after the interval itself, so the fills do
    // not cover it. Interval 0 has none.
    if (i > 0) drawer.FillRectangle(Round(x0), plot.top, Round(x0), plot.bottom, line, kAlphaBlend);
    x0 = x1;
  }
  // 4.
  PaintHint(graph, c);
  // Gives the drawer back its clip rectangle for whatever is painted next on the graph.
  drawer.SetClipRect(saved);
}

// Needs textTarget to be set; the release handler checks it. The typed text comes back through
// OnTextTyped.
void ZIntervalEditor::OpenTextDialog(ZGraphEditor& graph) {
  // A new dialog replaces the previous one.
  textDialog_ = std::make_unique<ZEditDialog>(&graph, ZString("ValueByText"), ZString("Enter new value"),
                                              textTarget->ToText(), true);
  textGraph_ = &graph;
  textDialog_->textEvent.Subscribe(this, &ZIntervalEditor::OnTextTyped);
  textDialog_->ShowModalNoLoop();
}

void ZIntervalEditor::OnTextTyped(const ZEditDialogEvent& event) {
  // textTarget is a plain pointer, so its value must live as long as the dialog, or
  // CloseTextDialog must run first.
  if (!textTarget || !event.dialog) return;
  textTarget->FromText(event.dialog->GetText());
  // Typed text may lie outside the range; clamping comes before the event so that subscribers see
  // the final value.
  textTarget->Clamp();
  if (textGraph_) textGraph_->Invalidate();
  switch (textTargetKind) {
  case kLimit: Fire(limitChanged, textTargetIndex); break;
  case kValue: Fire(valueChanged, textTargetIndex); break;
  default: Fire(secondChanged, textTargetIndex); break;
  }
}

// Applies one mouse move to whatever is being dragged. Without Ctrl the target follows the
// pointer's position; with Ctrl it changes by small steps measured from pressPosition, which
// advances after each move.
bool ZIntervalEditor::Move(ZGraphEditor& graph, ZInputEvent& event, ZPoint p) {
  if (!AnyDrag()) return false;
  const bool ctrl = event.keyState & KeyStateCtrl;
  ZPoint next = p;
  if (draggedValue >= 0) {
    ZValueBase* v = intervals[size_t(draggedValue)].value;
    // Rows grow downwards, so moving up raises the value: 10 pixels up with Ctrl add 0.01.
    const double n = ctrl ? std::clamp(v->GetNormalized() + (pressPosition.y - p.y) * 0.001, 0.0, 1.0) : FromPixelY(p.y);
    v->SetNormalized(n);
    Fire(valueChanged, draggedValue);
  } else if (draggedSecond >= 0) {
    ZValueBase* s = intervals[size_t(draggedSecond)].second;
    if (ctrl) {
      s->SetNormalized(std::clamp(s->GetNormalized() + (p.x - pressPosition.x) * 0.001, 0.0, 1.0));
    } else {
      const double xL = LeftPixel(graph, draggedSecond), xR = RightPixel(graph, draggedSecond);
      // An interval without width would divide by zero, so its second value stays as it is.
      if (xR > xL) s->SetNormalized(std::clamp((p.x - xL) / (xR - xL), 0.0, 1.0));
    }
    Fire(secondChanged, draggedSecond);
  } else if (draggedLimit >= 0) {
    ZValueBase* l = limits[size_t(draggedLimit)];
    // Limits move more finely than values under Ctrl: 50 pixels make 0.01.
    const double n = ctrl ? std::clamp(l->GetNormalized() + (p.x - pressPosition.x) * 0.0002, 0.0, 1.0)
                          : FromPixelX(p.x);
    SetLimit(draggedLimit, n);
    KeepLimitsOrdered(draggedLimit);
    // Neighbours pushed by KeepLimitsOrdered get no limitChanged of their own, so a subscriber
    // should reread them too.
    Fire(limitChanged, draggedLimit);
  } else {
    const int32_t k = movedInterval;
    if (!ctrl) {
      // The offsets are the pointer's distances to the two limits. Moving 10 pixels down turns 40
      // and 60 into 30 and 50, which narrows the interval; moving up widens it. Stopping at zero
      // keeps the limits from crossing.
      const double dy = p.y - pressPosition.y;
      moveOffsets[0] = std::max(0.0, moveOffsets[0] - dy);
      moveOffsets[1] = std::max(0.0, moveOffsets[1] - dy);
      SetLimit(k, FromPixelX(p.x - moveOffsets[0]));
      SetLimit(k + 1, FromPixelX(p.x + moveOffsets[1]));
    } else {
      const double dx = (p.x - pressPosition.x) * 0.0002, dy = (p.y - pressPosition.y) * 0.0002;
      SetLimit(k, limits[size_t(k)]->GetNormalized() + dx - dy);
      SetLimit(k + 1, limits[size_t(k) + 1]->GetNormalized() + dx + dy);
      // The pointer is sent back to where the step began, and the position returned becomes the
      // base of the next step, so the jump back is not taken for movement.
      if (p.x != pressPosition.x || p.y != pressPosition.y)
        next = graph.SetMousePosition(pressPosition.x, pressPosition.y, pressPosition, event.touchPointer > 0);
    }
    // Both limits are put in order before either event fires, so a subscriber to the first already
    // sees the second in place.
    KeepLimitsOrdered(k);
    KeepLimitsOrdered(k + 1);
    Fire(limitChanged, k);
    Fire(limitChanged, k + 1);
  }
  pressPosition = next;
  graph.Invalidate();
  return true;
}

bool ZIntervalEditor::ProcessEvent(ZGraphEditor& graph, ZInputEvent& event) {
  namespace K = ZInputEventKind;
  // Events carry window coordinates; the tests below work relative to the graph.
  const ZPoint p(event.x - graph.windowPos.x, event.y - graph.windowPos.y);
  const bool shift = event.keyState & KeyStateShift;
  const bool inPlot = graph.PlotRect.Contains(p.x, p.y);
  switch (event.kind) {
  case K::MouseLeftDown: {
    if (!inPlot || intervals.empty()) return false;
    // Drops a target left by an earlier Shift press that did not end in a dialog.
    textTarget = nullptr;
    const int32_t i = IntervalAt(p.x);
    bool consumed = true;
    // The second value is tested before the limits: at 0 or 1 its handle sits on a limit's column
    // and could not be grabbed otherwise.
    if (OnSecondValue(graph, i, p.x, p.y)) {
      if (shift) textTarget = intervals[size_t(i)].second, textTargetKind = kSecondValue, textTargetIndex = i;
      else draggedSecond = i;
    } else if (const int32_t k = LimitAt(graph, p.x); k >= 0) {
      if (shift) textTarget = limits[size_t(k)], textTargetKind = kLimit, textTargetIndex = k;
      else draggedLimit = k;
    } else if (ContentAt(i, p.x, p.y) >= 0) {
      // Reported at the release.
    } else if (OnCentre(graph, i, p.x, p.y)) {
      // movedInterval holds the index of the left limit, so interval 1 is stored as 0 and limits 0
      // and 1 move.
      movedInterval = i - 1;
      moveOffsets[0] = p.x - LimitPixel(i - 1);
      moveOffsets[1] = LimitPixel(i) - p.x;
    } else if (OnValue(graph, i, p.y)) {
      if (shift) textTarget = intervals[size_t(i)].value, textTargetKind = kValue, textTargetIndex = i;
      else draggedValue = i;
    } else {
      // A press on the bare band matters only where its release can select.
      consumed = selectable;
    }
    pressPosition = p;
    return consumed;
  }
  case K::MouseRightDown: return true;
  case K::MouseRightUp:
    rightClick.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, p.x, p.y});
    return true;
  case K::MouseLeftUp: {
    // Shift must still be held at the release; otherwise the release is handled as an ordinary
    // click.
    if (textTarget && shift) {
      OpenTextDialog(graph);
      return true;
    }
    // Ending a drag returns here, so it neither changes the selection nor counts as a click on a
    // content.
    if (AnyDrag()) {
      draggedLimit = draggedValue = draggedSecond = movedInterval = -1;
      graph.Invalidate();
      return true;
    }
    const int32_t i = IntervalAt(p.x);
    if (const int32_t c = ContentAt(i, p.x, p.y); c >= 0) {
      contentClick.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, i, c});
    } else if (selectable) {
      *selection = (clickDeselects && i == *selection) ? -1 : i;
      // With clickDeselects, a click on the selected interval has stored -1, and the event below
      // carries that -1.
      selectionChanged = true;
      selectionEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, *selection, 0});
      graph.Invalidate();
    }
    return true;
  }
  case K::MouseMove: return Move(graph, event, p);
  case K::MouseWheel: {
    // With a modifier key held the wheel is declined and the values stay as they are.
    if (event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) return false;
    const int32_t i = IntervalAt(p.x);
    if (i < 0 || !intervals[size_t(i)].value) return false;
    const int32_t delta = event.wheelDelta;
    // Deltas below 120 count as one whole step, so 30 adds 0.01; larger ones are proportional, so
    // 180 adds 0.015.
    const double step = std::abs(delta) < 120 ? (delta > 0 ? 1.0 : delta < 0 ? -1.0 : 0.0) : delta / 120.0;
    ZValueBase* v = intervals[size_t(i)].value;
    v->SetNormalized(std::clamp(v->GetNormalized() + step * 0.01, 0.0, 1.0));
    Fire(valueChanged, i);
    graph.Invalidate();
    return true;
  }
  case K::MouseLeftDoubleClick: {
    if (!inPlot) return false;
    const int32_t i = IntervalAt(p.x);
    if (OnSecondValue(graph, i, p.x, p.y)) {
      secondDoubleClick.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, i, 0});
      return true;
    }
    // Checked after the second value, whose handle may lie on a limit, and before the value, so a
    // double click on a limit or content reports nothing.
    if (LimitAt(graph, p.x) >= 0 || ContentAt(i, p.x, p.y) >= 0) return false;
    if (OnValue(graph, i, p.y)) {
      valueDoubleClick.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, i, 0});
      return true;
    }
    return false;
  }
  // Repaints so that the hover text is worked out again without the pointer.
  case K::MouseLeave: graph.Invalidate(); return false;
  default: return false;
  }
}

// A running drag keeps its cursor wherever the pointer goes. The hit tests after it follow the
// order of the left press, so the cursor announces what a press would take; keep the two in step.
int32_t ZIntervalEditor::GetCursor(ZGraphEditor& graph, int32_t x, int32_t y, ZStyleCursor*&) {
  if (draggedValue >= 0) return 11;
  if (draggedLimit >= 0 || draggedSecond >= 0) return 12;
  if (movedInterval >= 0) return 13;
  if (intervals.empty() || !selectable) return -1;
  const int32_t i = IntervalAt(x);
  if (OnSecondValue(graph, i, x, y) || LimitAt(graph, x) >= 0) return 12;
  if (ContentAt(i, x, y) >= 0 || OnCentre(graph, i, x, y)) return 4;
  if (OnValue(graph, i, y)) return 11;
  return 0;
}

void ZIntervalEditor::GetHelpText(ZXMLNode& node) {
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Left mouse button</control> can be used to select an interval. Drag the interval "
                        "limits or vertical values. Drag the center point of the band to move or resize the entire "
                        "interval. Hold <control>Ctrl</control> to get more precision.");
  // The entry appears only when a click can really deselect.
  if (clickDeselects)
    ZValueWidgetHelp::Add(node, "controlitem",
                          "<control>Left mouse button click on a selected interval</control> deselects the interval.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Mouse wheel</control> modifies the interval vertical value.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Shift + Click</control> on any value lets you edit the value as text. You can use "
                        "the virtual keyboard or type on your computer keyboard.");
}
