/*
 * Gives list-like controls their scroll bar, row metrics and selection event. The constructor
 * makes the bar that ForwardWheel later feeds. LoadAttributes stores the bounded item height, but
 * rows change size when UpdateRowHeight next combines it with the font and the style.
 */
#include "library/gui/controls/ZListControl.h"

#include "library/gui/controls/ZPlainLook.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// Description values beyond these are taken as the nearest bound: rows of a mile or a
// million visible rows only overflow the geometry.
constexpr int32_t kMaxItemHeight = 1000;
constexpr int32_t kMaxVisibleRows = 1000;

} // namespace

ZListControl::ZListControl(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  scrollBar = new ZScrollBar(this, ZString("VScrollBar"), ZScrollBar::kVertical, 0, 100, 0, 10);
  auto* side = new ZSideLayout(this, ZSideLayout::kRight);
  side->Add(scrollBar);
}

ZListControl::~ZListControl() {
  // A posted entry holds this control's pointer (see PostSelection), so pending entries are
  // cancelled before the control goes.
  activateEvent.CancelPending();
  secondEvent.CancelPending();
  selectEvent.CancelPending();
}

void ZListControl::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  if (node.HasAttribute("itemchecks")) {
    // Bit 0 alone decides: 3 turns the checks on, 2 turns them off. Without the attribute the flag
    // keeps its value.
    if (node.GetCachedAttribute().GetInt32() & 1)
      listFlags |= kItemChecks;
    else
      listFlags = uint8_t(listFlags & ~kItemChecks);
  }
  if (node.HasAttribute("itemheight")) itemHeight = std::clamp(node.GetCachedAttribute().GetInt32(), 0, kMaxItemHeight);
  if (node.HasAttribute("minvisiblerows"))
    minVisibleRows = std::clamp(node.GetCachedAttribute().GetInt32(), 0, kMaxVisibleRows);
}

void ZListControl::GetResizable(uint8_t& directions) { directions = 3; }

void ZListControl::UpdateRowHeight(int32_t rowMetric, int32_t checkMetric) {
  int32_t h = 0;
  if (ZFont* font = GetFont())
    if (font->Face) h = font->Face->LineHeight;
  // A fixed height is taken as it stands, another one is scaled. Either is a lower bound: the
  // taller of it, the font line and the style metric wins.
  int32_t item = (listFlags & kFixedHeight) ? itemHeight : ZPlainLook::ScaleY(this, itemHeight);
  h = std::max(h, item);
  rowHeight = std::max(h, ZPlainLook::ScaleY(this, ZPlainLook::Metric(this, rowMetric)));
  checkBoxSize = ZPlainLook::ScaleY(this, ZPlainLook::Metric(this, checkMetric));
}

void ZListControl::PostSelection() { selectEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {nullptr, this, 0}); }

int32_t ZListControl::ForwardWheel(ZInputEvent& event) {
  if (event.kind != ZInputEventKind::MouseWheel) return -1;
  // -1 tells the caller that the event was not taken, so a wheel turn with a modifier key stays
  // free for other handling.
  if (event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) return -1;
  return scrollBar ? scrollBar->ProcessEvent(event) : 0;
}
