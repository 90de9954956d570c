/*
 * Scrolls by moving an inner panel to the negative of the bars' positions. A bar's change event
 * reaches the receiver, which refreshes, invalidates and updates the window at once;
 * ComputeGeometry then reads the positions and places the panel. Layout sets the bars' ranges
 * without notifying, so it doesn't set off the receiver again. With kInForce cleared, the panel
 * becomes the ordinary client control and both bars are hidden.
 */
#include "library/gui/controls/ZScrollContainer.h"

#include "library/gui/controls/ZPanel.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/layout/ZCornerLayout.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

constexpr int32_t kMetricScrollerSpace = 6; // "ScrollerLayoutSpace"

ZStyle* WindowStyle(const ZControl* c) {
  ZStyle* style = c->GetStyle();
  return style ? style->GetWindowStyle(c->window) : nullptr;
}

} // namespace

void ZScrollContainer::Receiver::OnScroll(const ZControlEventInfo&) {
  owner->Refresh();
  owner->Invalidate();
  owner->UpdateWindowNow();
}

ZScrollContainer::ZScrollContainer(ZControl* parent, const ZString& controlId, uint8_t options, int32_t type)
    : ZControl(parent, controlId), scrollOptions(options) {
  receiver_.owner = this;
  controlType = type;
  // The panel is placed by the scrolling, not by its position.
  SetFlag(kFlagChildrenRaiseMinimal, false);
  // The corner layout must exist before the bars, which are handed to it as its bottom and right
  // targets.
  corner = new ZCornerLayout(this);
  hbar = new ZScrollBar(this, ZString("hscrollbar"), ZScrollBar::kHorizontal, 0, 100, 0, 10);
  hbar->changeEvent.Subscribe(&receiver_, &Receiver::OnScroll);
  corner->SetTarget(hbar, ZString("bottom"));
  vbar = new ZScrollBar(this, ZString("vscrollbar"), ZScrollBar::kVertical, 0, 100, 0, 10);
  vbar->changeEvent.Subscribe(&receiver_, &Receiver::OnScroll);
  corner->SetTarget(vbar, ZString("right"));
  if (ZStyle* style = WindowStyle(this)) corner->space = style->GetMetric(kMetricScrollerSpace);
  inner = new ZPanel(this, ZString("ScrollerContainer"), false);
}

void ZScrollContainer::Actualise() {
  inner->ComputeMinimalSize();
  Refresh();
}

void ZScrollContainer::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  // This choice lasts until the next ComputeGeometry, which sets the visibility from the scroll
  // options again.
  if (node.HasAttribute("hscrollbar")) hbar->SetVisible(node.GetCachedAttribute().GetBool());
  if (node.HasAttribute("vscrollbar")) vbar->SetVisible(node.GetCachedAttribute().GetBool());
}

void ZScrollContainer::GetPlasticBase(int32_t& width, int32_t& height) {
  width = Scrolls(kHorizontal) ? 0 : inner->minSize.x;
  height = Scrolls(kVertical) ? 0 : inner->minSize.y;
}

// Sets one bar and yields the panel's place and size on that axis. A minimal size of 500 in a
// client of 200 with the bar at 120 gives offset -120 and extent 500; in a client of 600 the bar
// is reset, giving offset 0 and extent 600.
void ZScrollContainer::PlaceAxis(ZScrollBar* bar, int32_t client, int32_t minimal, int32_t& offset, int32_t& extent) {
  if (!bar->IsVisible()) {
    offset = 0;
    extent = client;
    return;
  }
  if (minimal > client)
    bar->SetRange(0, minimal, bar->position, client, false);
  else
    bar->Reset(false);
  // Read after SetRange or Reset, since either may have changed the position.
  offset = -bar->position;
  extent = std::max(client, minimal);
}

void ZScrollContainer::ComputeGeometry() {
  // 1.
  const bool h = Scrolls(kHorizontal), v = Scrolls(kVertical);
  if (hbar->IsVisible() != h) hbar->SetVisible(h);
  if (vbar->IsVisible() != v) vbar->SetVisible(v);
  if (ZStyle* style = WindowStyle(this)) corner->space = style->GetMetric(kMetricScrollerSpace);
  // 2.
  const bool inForce = mode & kInForce;
  // A scrolled panel must not be the client control, because its place and size are set by hand in
  // step 5.
  if (inForce && clientControl == inner) SetClientControl(nullptr);
  if (!inForce && clientControl != inner) SetClientControl(inner);
  // 3. Measured without laying the window out meanwhile.
  const bool ready = window && window->HasFlag(kFlagLayoutReady);
  if (window) window->SetFlag(kFlagLayoutReady, false);
  inner->ComputeMinimalSize();
  if (window) window->SetFlag(kFlagLayoutReady, ready);
  // 4.
  ZControl::ComputeGeometry();
  // 5.
  if (!inForce) return;
  // The rectangle is inclusive, hence the + 1, and it is read after the base class has run its
  // geometry.
  const int32_t w = clientRect.right - clientRect.left + 1, ht = clientRect.bottom - clientRect.top + 1;
  int32_t x = 0, y = 0, width = 0, height = 0;
  PlaceAxis(hbar, std::max(w, 0), inner->minSize.x, x, width);
  PlaceAxis(vbar, std::max(ht, 0), inner->minSize.y, y, height);
  inner->SetFlag(kFlagAutomaticSize, false);
  inner->pos = ZPoint(x, y);
  inner->size = ZPoint(width, height);
}

int32_t ZScrollContainer::ProcessEvent(ZInputEvent& event) {
  if (event.kind == ZInputEventKind::MouseWheel &&
      ((mode & kPlainWheel) || (event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)))) {
    // The vertical bar consumes any wheel event, so the horizontal one gets it when the vertical
    // axis doesn't scroll.
    if (Scrolls(kVertical) && vbar->ProcessEvent(event)) return 1;
    if (Scrolls(kHorizontal) && hbar->ProcessEvent(event)) return 1;
  }
  return ZControl::ProcessEvent(event);
}
