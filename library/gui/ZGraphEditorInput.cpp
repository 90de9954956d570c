// The graph editor's input (zoom by rubber band, pan, Alt double clicks, wheel and arrow
// keys, everything first offered to the items), cursor, help, reset, documentation export
// and the items' view state.
#include "library/gui/ZGraphEditor.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/documentation/ZDocumentationContext.h"
#include "library/gui/ZGraphItem.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/io/variant/ZVariant.h"
#include "library/gui/controls/ZZoomer.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace K = ZInputEventKind;

namespace {

// Masks out other key state bits, so that a test such as mods == KeyStateAlt means Alt and no
// other modifier.
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;

// Wheel steps: delta / 120 towards zero from one notch on, else the sign.
int32_t WheelSteps(int32_t delta) {
  // 240 gives 2 and -300 gives -2, while a small delta of 30 still counts as one step and 0 as
  // none.
  if (delta >= 120 || delta <= -120) return delta / 120;
  return (delta > 0) - (delta < 0);
}

} // namespace

void ZGraphEditor::ZoomInAt(int32_t x, int32_t y, int32_t mask) { ZoomAt(x, y, mask, true); }

void ZGraphEditor::ZoomOutAt(int32_t x, int32_t y, int32_t mask) { ZoomAt(x, y, mask, false); }

// Zooms the zoomers around the pointer's place on the whole axis, then lets AfterZoom carry their
// views to the record and the items. Y centres are turned over because that zoomer runs top-down:
// a fraction of 0.9 becomes 0.1.
void ZGraphEditor::ZoomAt(int32_t x, int32_t y, int32_t mask, bool in) {
  auto zoom = [in](ZZoomer* z, double centre, bool force) {
    if (in)
      z->ZoomInAt(centre, false, force);
    else
      z->ZoomOutAt(centre, false, force);
  };
  // Over an axis the mask and the zoomer flags are not asked, and the zoom is forced. The left
  // side is tested first, so the bottom left corner counts as the Y axis.
  if (x < PlotRect.left) {
    zoom(ZoomerY, 1.0 - PointerFractionY(y), true);
  } else if (y > PlotRect.bottom) {
    zoom(ZoomerX, PointerFractionX(x), true);
  } else {
    if ((mask & 1) && (Flags & kXZoomer)) zoom(ZoomerX, PointerFractionX(x), false);
    if ((mask & 2) && (Flags & kYZoomer)) zoom(ZoomerY, 1.0 - PointerFractionY(y), false);
  }
  AfterZoom();
}

void ZGraphEditor::ScrollZoomer(ZZoomer* zoomer, int32_t steps) {
  ZScrollBar* bar = zoomer->GetScrollBar();
  if (!bar || steps == 0) return;
  // Computed in 64 bits, so that a large position or step count does not overflow on the way.
  bar->SetPosition(int64_t(bar->position) + int64_t(steps) * bar->GetLineStep(), true);
}

// Moves the view until the axis fraction held in Selection lies under the pointer again. With an
// anchor of 0.5, the pointer now at 0.45 and a start of 0.2, the new X start is 0.25.
void ZGraphEditor::Pan(int32_t x, int32_t y) {
  const double fx = PointerFractionX(x), fy = PointerFractionY(y);
  const double nx = ZoomerX->GetStart() + Selection[0] - fx;
  if (nx != ZoomerX->GetStart()) {
    *ZoomerX->start = nx;
    // The start is written through its pointer, so its changed mark is set by hand before Update.
    ZoomerX->startChanged = 1;
    ZoomerX->Update(false);
  }
  // The signs are swapped against X because the Y zoomer's start is measured from the top.
  const double ny = ZoomerY->GetStart() + fy - Selection[1];
  if (ny != ZoomerY->GetStart()) {
    *ZoomerY->start = ny;
    ZoomerY->startChanged = 1;
    ZoomerY->Update(false);
  }
  AfterZoom();
  // Read again after the window has moved. If a zoomer stopped short of the wanted start, the
  // pointer is now over another fraction, and the next move has to begin from that one.
  Selection[0] = PointerFractionX(x);
  Selection[1] = PointerFractionY(y);
}

// Offers the event to the mouse zoom, the items, the wheel and arrow keys, and last the base
// class. A stage that returns 1 ends the chain, so their order decides who wins.
int32_t ZGraphEditor::ProcessEvent(ZInputEvent& event) {
  const int32_t x = event.x - windowPos.x, y = event.y - windowPos.y;
  const uint8_t mods = event.keyState & kModifiers;
  const bool inPlot = PlotRect.Contains(x, y);
  // 1. Zoom by mouse.
  if ((Flags & (kXZoomer | kYZoomer)) && event.kind >= 0 && event.kind <= K::MouseMove) {
    switch (event.kind) {
    case K::MouseLeftDown:
      if ((mods & KeyStateAlt) && !(mods & KeyStateShift) && inPlot) {
        // Both corners start at the same point, so a click without a drag leaves a band of no
        // size, which the release ignores. Selection[0] and [1] also serve as the anchor for Pan.
        Selection[0] = Selection[2] = PointerFractionX(x);
        Selection[1] = Selection[3] = PointerFractionY(y);
        Flags |= (mods & KeyStateCtrl) ? kPanning : kRubberBand;
        Invalidate();
        return 1;
      }
      break;
    case K::MouseLeftUp: {
      const bool band = (Flags & kRubberBand) != 0;
      if (!band && !(Flags & kPanning)) break;
      Invalidate();
      // The end of a pan goes on to the items, while the end of a rubber band is consumed here.
      Flags &= ~uint32_t(kPanning);
      if (!band) break;
      Flags &= ~uint32_t(kRubberBand);
      // The drag may have gone in any direction, so the corners are put in order first.
      const double x0 = std::min(Selection[0], Selection[2]), x1 = std::max(Selection[0], Selection[2]);
      const double y0 = std::min(Selection[1], Selection[3]), y1 = std::max(Selection[1], Selection[3]);
      // A band that is flat in either direction leaves the view alone.
      if (x1 - x0 >= 1e-10 && y1 - y0 >= 1e-10) {
        ZoomerX->SetRange(ZoomerX->rangeMin, ZoomerX->rangeMax, x0, x1 - x0, false);
        // A band from 0.2 to 0.5 on Y becomes start 0.5 and length 0.3 in the top-down zoomer. The
        // range ends are passed back unchanged.
        ZoomerY->SetRange(ZoomerY->rangeMin, ZoomerY->rangeMax, 1.0 - y1, y1 - y0, false);
        OnZoomerChanged();
      }
      return 1;
    }
    case K::MouseLeftDoubleClick:
    case K::MouseRightDoubleClick:
      // Alt has to be the sole modifier; with Ctrl or Shift added, the double click goes to the
      // items.
      if (mods == KeyStateAlt && inPlot) {
        if (event.kind == K::MouseLeftDoubleClick)
          ZoomOutAt(x, y, 3);
        else
          ZoomInAt(x, y, 3);
        return 1;
      }
      break;
    case K::MouseMove:
      // Repaints for what follows the pointer, without consuming the move.
      if (Flags & (kReadout | kVerticalCrosshair | kHorizontalCrosshair)) Invalidate();
      if (Flags & kPanning) {
        Pan(x, y);
        return 1;
      }
      if (Flags & kRubberBand) {
        // The second corner alone follows the pointer; the first stays where the button went down.
        Selection[2] = PointerFractionX(x);
        Selection[3] = PointerFractionY(y);
        Invalidate();
        return 1;
      }
      break;
    default: break;
    }
  }
  // 2. Items, first to last.
  if (!PlotRect.IsEmpty())
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i]->TakesInput() && items_[i]->ProcessEvent(*this, event)) return 1;
  // 3.-5.
  switch (event.kind) {
  case K::MouseWheel: {
    // With Alt held, the wheel is left to the base class. Otherwise Shift comes before Ctrl, and
    // the step count matters just for scrolling: a plain wheel event zooms once, however many
    // notches it reports.
    if (mods & KeyStateAlt) break;
    const int32_t steps = WheelSteps(event.wheelDelta);
    if (mods & KeyStateShift)
      ScrollZoomer(ZoomerX, steps);
    else if (mods & KeyStateCtrl)
      ScrollZoomer(ZoomerY, steps);
    else if (steps < 0)
      ZoomOutAt(x, y, 3);
    else
      ZoomInAt(x, y, 3);
    return 1;
  }
  case K::KeyDown: {
    // An arrow key comes down to a zoomer and a direction, and scrolls by one line step. A
    // positive step on Y moves the view down.
    ZZoomer* zoomer = nullptr;
    int32_t sign = 0;
    switch (event.key) {
    case 0x25: zoomer = ZoomerX, sign = -1; break;
    case 0x27: zoomer = ZoomerX, sign = 1; break;
    case 0x26: zoomer = ZoomerY, sign = -1; break;
    case 0x28: zoomer = ZoomerY, sign = 1; break;
    default: break;
    }
    // Other keys, and a zoomer without a scroll bar, fall through to the base class.
    if (!zoomer || !zoomer->GetScrollBar()) break;
    ScrollZoomer(zoomer, sign);
    return 1;
  }
  case K::KeyUp:
    // Releases of the four arrow keys are consumed whether or not the press scrolled anything.
    if (event.key >= 0x25 && event.key <= 0x28) return 1;
    break;
  default: break;
  }
  // 6.
  return ZGraphEditorBase::ProcessEvent(event);
}

// A drag in progress decides first, then the first item that answers with something other than -1.
// After that come the drag that Alt would start and the axis areas.
int32_t ZGraphEditor::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (Flags & kPanning) return 9;
  if (Flags & kRubberBand) return 2;
  for (ZGraphItem* item : items_) {
    if (!item->TakesInput()) continue;
    const int32_t id = item->GetCursor(*this, x, y, cursor);
    if (id != -1) return id;
  }
  const uint8_t keys = GetMouseKeyState();
  // Uses the same keys as the press in ProcessEvent: Alt without Shift, with Ctrl choosing the
  // pan. The cursors match those of the running drags.
  if ((keys & KeyStateAlt) && !(keys & KeyStateShift)) {
    const bool ctrl = (keys & KeyStateCtrl) != 0;
    if (Flags & kXZoomer) {
      if (ctrl) return 9;
      if (Flags & kYZoomer) return 2;
    } else if (ctrl && (Flags & kYZoomer)) {
      return 9;
    }
  }
  // The same tests in the same order as in ZoomAt, where a single axis zooms.
  if (x < PlotRect.left) return 11;
  if (y > PlotRect.bottom) return 12;
  return ZGraphEditorBase::GetCursorAt(x, y, cursor);
}

void ZGraphEditor::GetHelpText(ZXMLNode& node) {
  ZGraphEditorBase::GetHelpText(node);
  node.SetAttribute("controlname", ZVariant::FromString(ZString("Graph editor")));
  node.SetAttribute("control", ZVariant::FromString(ZString("Graph editor will show and edit one or more graphs.")));
  static const char* const kItems[] = {
      "<control>Zoomers</control> below and on the right control the zoom amount and position of the view.",
      "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the view horizontally "
      "instead, without zooming. Hold <control>Ctrl</control> to move the view vertically instead, without zooming. "
      "Alternatively you can zoom in using <control>Alt + right button double click</control> and out using "
      "<control>Alt + left button double click</control>. You can also use keyboard <control>numbers 0 to "
      "9</control> to quickly set the zoom level.",
      "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the selected "
      "rectangle if possible.",
      "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. This is not "
      "possible when zoomed all the way out as there is nothing to scroll.",
  };
  for (const char* text : kItems) ZValueWidgetHelp::Add(node, "controlitem", text);
  ZString sections;
  for (ZGraphItem* item : items_) {
    if (!item->IsVisible()) continue;
    // Each item writes into a node of its own, so its attributes cannot replace the editor's. An
    // item that gives no controlname is left out.
    ZXMLNode help(ZString("help"));
    item->GetHelpText(help);
    ZString name;
    help.GetAttributeString(name, "controlname", ZString());
    if (name.IsEmpty()) continue;
    sections.Append(ZString("<header1>"));
    sections.Append(name);
    sections.Append(ZString("</header1>"));
    // GetCachedAttribute takes no name and relies on the HasAttribute call just before it.
    if (help.HasAttribute("control")) sections.Append(help.GetCachedAttribute().ToString());
    for (ZXMLNode* child = help.GetFirstChild(); child; child = child->GetNext())
      if (child->GetName() == ZString("controlitem"))
        sections.Append(Format("<li>{0}</li>").Arg(child->GetValue().ToString()).GetResult());
  }
  ZString info;
  // Text already stored under info is kept, and the item sections go after it.
  node.GetAttributeString(info, "info", ZString());
  info.Append(sections);
  node.SetAttribute("info", ZVariant::FromString(info));
}

void ZGraphEditor::ResetState() {
  // The base fires resetEvent within this call, so its subscribers run before the items are reset.
  ZGraphEditorBase::ResetState();
  for (ZGraphItem* item : items_) item->ResetState(*this);
}

void ZGraphEditor::ExportDocumentation(ZDocumentationContext& context) {
  if (DocumentationMode() != 2) {
    // The depth is raised just around the items, so the documentation event fired below sees the
    // caller's depth again.
    ++context.Depth;
    for (ZGraphItem* item : items_) item->ExportDocumentation(*this, context);
    --context.Depth;
  }
  ZGraphEditorBase::ExportDocumentation(context);
}

bool ZGraphEditor::SaveState(ZXMLNode& node) {
  bool wrote = ZGraphEditorBase::SaveState(node);
  for (size_t i = 0; i < items_.size(); ++i) {
    ZString name("graph");
    name.Append(ZString::Int(int64_t(i)));
    // The |= runs SaveState for every item, where a short-circuit || would skip the rest after the
    // first success. The child node is created even if the item then writes nothing.
    wrote |= items_[i]->SaveState(*node.GetOrAddSubItem(name));
  }
  return wrote;
}

void ZGraphEditor::LoadState(ZXMLNode& node) {
  ZGraphEditorBase::LoadState(node);
  // Items are matched by list position, so they need the same order as when saved. An item without
  // a stored child keeps its state.
  for (size_t i = 0; i < items_.size(); ++i) {
    ZString name("graph");
    name.Append(ZString::Int(int64_t(i)));
    if (ZXMLNode* child = node.FindSubItem(name)) items_[i]->LoadState(*child);
  }
  // Takes the zoomers' views as they stand after the load into the zoom windows and renews the
  // item transforms.
  AfterZoom();
}
