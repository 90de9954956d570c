/*
 * Holds a window, a start and a length, inside a real range and mirrors it on a scroll bar that
 * counts in whole units. Zooming, scrolling and loading write raw values through SetStart and
 * SetLength, then let Update limit them and refresh the bar and the buttons. Bar moves and clicks
 * come in through Receiver, which forwards them to the zoomer's own methods. Start, length and
 * lock are reached through pointers, so they may live in the owner's variables; after writing
 * those directly, the owner has to call Update.
 */
#include "library/gui/controls/ZZoomer.h"

#include "library/gui/controls/ZButton.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZScrollBar.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

// The limits stay finite: a NaN or infinite attribute would poison every later window.
double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A missing, NaN or infinite attribute yields the fallback, so damaged input leaves the caller's
// present value in place.
double ReadDouble(ZXMLNode& node, const char* name, double fallback) {
  return node.HasAttribute(name) ? Finite(node.GetCachedAttribute().GetDouble(), fallback) : fallback;
}

} // namespace

struct ZZoomer::Receiver : ZEventReceiver {
  explicit Receiver(ZZoomer* z) : zoomer(z) {}
  void OnScroll(const ZControlEventInfo&) { zoomer->OnScroll(); }
  void OnIn(const ZClickEventInfo&) { zoomer->ZoomIn(true, false); }
  void OnOut(const ZClickEventInfo&) { zoomer->ZoomOut(true, false); }
  void OnDefault(const ZClickEventInfo&) { zoomer->OnZoomDefault(); }
  // The lock button is bound to the lock byte itself, so only the enabled states need a refresh
  // here, and no change event is sent.
  void OnLock(const ZClickEventInfo&) { zoomer->Update(false); }
  ZZoomer* zoomer;
};

// The receiver must exist before Build, which subscribes it. The window opens on the whole range:
// limits 20 and 20000 give start 20 and length 19980, unless the minimal length is greater.
ZZoomer::ZZoomer(ZControl* parentControl, const ZString& controlId, int32_t orientation, double minimum,
                 double maximum, int32_t buttons, double minimal)
    : ZControl(parentControl, controlId), rangeMin(Finite(minimum, 0)), rangeMax(Finite(maximum, 1)),
      minimalLength(Finite(minimal, 0)), receiver_(new Receiver(this)) {
  SetStart(rangeMin);
  SetLength(rangeMax - rangeMin);
  controlType = 0;
  SetFlag(kFlagTabStop, false);
  Build(orientation, buttons);
  Update(false);
}

ZZoomer::~ZZoomer() {
  // Requests carry a raw pointer to this zoomer, so pending ones are cancelled before it goes.
  zoomInRequestEvent.CancelPending();
  zoomOutRequestEvent.CancelPending();
  // The children go after this part; their events must not reach the receiver.
  for (ZControl* c : children) {
    c->changeEvent.RemoveSubscriber(receiver_);
    if (auto* b = dynamic_cast<ZButton*>(c)) b->clickEvent.RemoveSubscriber(receiver_);
  }
  delete receiver_;
}

void ZZoomer::Build(int32_t orientation, int32_t buttons) {
  // A rebuild (LoadAttributes) replaces the bar and the buttons.
  for (ZControl* old : {static_cast<ZControl*>(scrollBar), static_cast<ZControl*>(zoomInButton),
                        static_cast<ZControl*>(zoomOutButton), static_cast<ZControl*>(zoomDefaultButton),
                        static_cast<ZControl*>(zoomLockButton)})
    delete old;
  scrollBar = nullptr;
  // A button left out of the mask stays null, which is why Update tests each pointer.
  zoomInButton = zoomOutButton = zoomDefaultButton = zoomLockButton = nullptr;
  DeleteLayouts();
  // Only 1 means horizontal; any other value builds a vertical bar.
  bool horizontal = orientation == 1;
  // These bar limits are provisional. Build's callers run Update afterwards, which sets the real
  // range, position and page.
  scrollBar = new ZScrollBar(this, ZString("ScrollBar"), horizontal ? ZScrollBar::kHorizontal : ZScrollBar::kVertical,
                             0, 100, 0, 10);
  scrollBar->SetFlag(kFlagUseParentHelp, true);
  scrollBar->changeEvent.Subscribe(receiver_, &Receiver::OnScroll);
  SetClientControl(scrollBar);
  if (buttons & kZoomDefault) zoomDefaultButton = AddButton(horizontal, "ZoomDefault", 84, &Receiver::OnDefault, nullptr);
  if (buttons & kZoomOut) zoomOutButton = AddButton(horizontal, "ZoomOut", 83, &Receiver::OnOut, nullptr);
  if (buttons & kZoomIn) zoomInButton = AddButton(horizontal, "ZoomIn", 82, &Receiver::OnIn, nullptr);
  // Passing the current lock pointer keeps an owner's bound variable across a rebuild.
  if (buttons & kZoomLock) zoomLockButton = AddButton(horizontal, "ZoomLock", 61, &Receiver::OnLock, lock);
}

ZButton* ZZoomer::AddButton(bool horizontal, const char* buttonId, int32_t icon,
                            void (Receiver::*handler)(const ZClickEventInfo&), uint8_t* lockVariable) {
  ZContentRef content = CreateIconContent(icon, 0);
  ZContent* c = content.MakePrivate();
  if (horizontal) {
    c->BorderX = 4;
    c->Flags = uint16_t(c->Flags | ZContent::kBorderX);
  } else {
    c->BorderY = 4;
    c->Flags = uint16_t(c->Flags | ZContent::kBorderY);
  }
  auto* button = new ZButton(this, ZString(buttonId), content);
  button->clickEvent.Subscribe(receiver_, handler);
  button->SetFlag(kFlagUseParentHelp, true);
  button->SetType(false);
  button->SetFlag(kFlagTabStop, false);
  if (lockVariable) {
    button->buttonFlags |= ZButton::kSwitchable;
    button->BindSwitchedState(lockVariable);
    // The alternate look starts from the same content; MakePrivate comes before the colour changes
    // so that the normal look keeps its own colours.
    ZContentRef alternate = content;
    ZContent* a = alternate.MakePrivate();
    a->ImageColorIndex = 2;
    a->TextColorIndex = 2;
    button->SetAlternateContent(alternate);
  }
  auto* side = new ZSideLayout(this, horizontal ? ZSideLayout::kRight : ZSideLayout::kBottom);
  side->Add(button);
  return button;
}

// Bar units per range unit. The bar spans 2^30 units for the whole range, the same scale
// by which OnScroll reads a position back; with 2^30 - 1 the whole range would leave a
// bar that still scrolls by one unit instead of one that shows everything.
double ZZoomer::Scale() const {
  double span = rangeMax - rangeMin;
  // A span near zero would divide by zero or give a huge scale, so it counts as a span of 1.
  return std::fabs(span) < 1e-10 ? kBarSpan : kBarSpan / span;
}

// Runs after every raw write to the window. The minimal length is applied after the range limit
// and so wins over it: range 0 to 1 with minimal length 3 gives length 3. The change event comes
// last, so subscribers read limited values.
void ZZoomer::Update(bool notify) {
  // 1.-2.
  SetLength(std::max(std::min(*length, rangeMax - rangeMin), minimalLength));
  // Needs the limited length: in range 0 to 1 with length 0.25, a start of 0.9 becomes 0.75. If
  // the length exceeds the range, the outer max still holds the start at the range minimum.
  SetStart(std::max(std::min(*start, rangeMax - *length), rangeMin));
  // 3. Whole numbers of the 2^30 bar, never past its ends.
  double t = Scale();
  // The page is rounded and at least one unit, the position is truncated. In range 0 to 1, start
  // 0.5 and length 0.25 give position 536870912 and page 268435456.
  double v = std::floor(std::max(*length * t, 1.0) + 0.5);
  // Converting a non-finite double to int32_t is undefined, so such a page becomes the full bar
  // and such a position 0.
  if (!std::isfinite(v)) v = kBarSpan;
  double page = std::max(std::min(v, kBarSpan), 1.0);
  double position = std::trunc((*start - rangeMin) * t);
  if (!std::isfinite(position)) position = 0;
  position = std::max(std::min(position, kBarSpan - page), 0.0);
  if (scrollBar) {
    scrollBar->SetRange(0, kBarMax, int32_t(position), int32_t(page), false);
    scrollBar->Invalidate();
  }
  // 4.
  bool locked = IsLocked();
  constexpr double kTiny = 2.3e-308;
  // Next to ordinary limits kTiny vanishes in rounding; it only matters when the limit beside it
  // is about zero.
  if (zoomInButton) zoomInButton->SetEnabled(*length > minimalLength + kTiny && !locked);
  bool outward = *length < rangeMax - kTiny - rangeMin && !locked;
  if (zoomOutButton) zoomOutButton->SetEnabled(outward);
  if (zoomDefaultButton) zoomDefaultButton->SetEnabled(outward);
  // Stays enabled while locked, or the user could not unlock by clicking.
  if (zoomLockButton) zoomLockButton->SetEnabled(true);
  // 5.
  if (notify) ExecuteOnChange();
}

// Limits are set first because the fallbacks use them: a non-finite start becomes the range
// minimum, a non-finite length the whole range. The lock is not consulted.
void ZZoomer::SetRange(double minimum, double maximum, double s, double l, bool notify) {
  rangeMin = Finite(minimum, rangeMin);
  rangeMax = Finite(maximum, rangeMax);
  SetStart(Finite(s, rangeMin));
  SetLength(Finite(l, rangeMax - rangeMin));
  Update(notify);
}

// Only the start follows the bar; the length stays. The lock is not checked, so a locked zoomer
// can still be scrolled.
void ZZoomer::OnScroll() {
  if (!scrollBar) return;
  SetStart(double(scrollBar->position) * 9.313225754828403e-10 * (rangeMax - rangeMin) + rangeMin);
  Update(true);
}

// Goes to the whole range directly, without a request event even in custom mode.
void ZZoomer::OnZoomDefault() {
  if (IsLocked()) return;
  SetLength(rangeMax - rangeMin);
  SetStart(rangeMin);
  Update(true);
}

void ZZoomer::CenteredZoom(bool in) {
  if (customZoom & 1) {
    // The handlers run at once and may write a new length. The start is then recomputed from the
    // saved one, replacing any start they wrote: 0 and 1 with a new length of 0.5 give start 0.25.
    double s = *start, l = *length;
    (in ? zoomInRequestEvent : zoomOutRequestEvent).ExecuteImmediately({nullptr, this, 0});
    SetStart(s + (l - *length) * 0.5);
    return;
  }
  double f = zoomFactor;
  if (in) {
    // Uses the old length, so the start must move first: 0 and 1 become 0.1 and 0.8, with the
    // centre still at 0.5.
    SetStart(*start + (0.5 - 0.5 * f) * *length);
    SetLength(*length * f);
  } else {
    // Here the start needs the new length, so the order is reversed: 0.1 and 0.8 go back to 0 and
    // 1.
    SetLength(*length / f);
    SetStart(*start - 0.5 * *length * (1 - f));
  }
}

void ZZoomer::ZoomIn(bool notify, bool force) {
  if (IsLocked() && !force) return;
  CenteredZoom(true);
  Update(notify);
}

void ZZoomer::ZoomOut(bool notify, bool force) {
  if (IsLocked() && !force) return;
  CenteredZoom(false);
  Update(notify);
}

void ZZoomer::ZoomInAt(double x, bool notify, bool force) {
  if (IsLocked() && !force) return;
  if (customZoom & 1) {
    // Unlike ZoomIn, this returns without Update, so limiting the window and refreshing the bar
    // are left to the owner.
    zoomInRequestEvent.ExecuteImmediately({nullptr, this, 0});
    return;
  }
  // Keeps x at the same relative place: start 0, length 1 and x 0.25 give 0.05 and 0.8, and x is
  // still a quarter of the way in.
  SetStart((*start - x) * zoomFactor + x);
  SetLength(*length * zoomFactor);
  Update(notify);
}

void ZZoomer::ZoomOutAt(double x, bool notify, bool force) {
  if (IsLocked() && !force) return;
  if (customZoom & 1) {
    zoomOutRequestEvent.ExecuteImmediately({nullptr, this, 0});
    return;
  }
  SetLength(*length / zoomFactor);
  SetStart((*start - x) / zoomFactor + x);
  Update(notify);
}

// Positive n moves towards the range minimum. With notify the bar's change event reaches OnScroll;
// without it the start stays and the next Update puts the bar back.
void ZZoomer::ScrollLines(int32_t n, bool notify) {
  if (!scrollBar || n == 0) return;
  int32_t count = n > 0 ? n : -n;
  int64_t step = n > 0 ? -int64_t(scrollBar->GetLineStep()) : int64_t(scrollBar->GetLineStep());
  for (int32_t i = 0; i < count; ++i) {
    // The position is read anew each round, since OnScroll may have reset it through Update.
    if (!scrollBar->SetPosition(int64_t(scrollBar->position) + step, notify)) break;
  }
}

// Neither copies the old value nor limits the new one: the window takes what the variable holds,
// so call Update afterwards.
void ZZoomer::BindStart(double* variable) { start = variable ? variable : &ownStart; }

void ZZoomer::BindLength(double* variable) { length = variable ? variable : &ownLength; }

void ZZoomer::BindLock(uint8_t* variable, bool notify) {
  uint8_t* next = variable ? variable : &ownLock;
  // Binding the same variable again does nothing, not even the change event.
  if (next == lock) return;
  lock = next;
  if (zoomLockButton) {
    zoomLockButton->BindSwitchedState(lock);
    zoomLockButton->Invalidate();
  }
  Update(notify);
}

void ZZoomer::LoadAttributes(ZXMLNode& node) {
  ZControl::LoadAttributes(node);
  bool vertical = node.HasAttribute("vertical") ? node.GetCachedAttribute().GetBool() : true;
  rangeMin = ReadDouble(node, "mmin", rangeMin);
  rangeMax = ReadDouble(node, "mmax", rangeMax);
  minimalLength = ReadDouble(node, "minpagesize", minimalLength);
  SetLength(ReadDouble(node, "pagesize", *length));
  SetStart(ReadDouble(node, "position", *start));
  // Builds all four buttons, whatever mask the constructor got.
  Build(vertical ? 0 : 1, kZoomIn | kZoomOut | kZoomDefault | kZoomLock);
  Update(false);
}

void ZZoomer::GetHelpText(ZXMLNode& node) {
  ZControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Zoomer");
  ZValueWidgetHelp::Add(node, "control", "Zoomer provides a simple way to zoom and move in an enlargeable view. ");
  ZValueWidgetHelp::Add(node, "controlitem", "<control><img icon=zoomin> Plus button</control> zooms-in.");
  ZValueWidgetHelp::Add(node, "controlitem", "<control><img icon=zoomout> Minus button</control> zooms-out.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, "
                        "which typically means full zoom-out.");
  ZValueWidgetHelp::Add(node, "controlitem", "<control><img icon=lock> Lock button</control> locks the zoom ratio.");
}

// The minimal length, lock and orientation are not saved. The start is called "pos" here but
// "position" in a description.
bool ZZoomer::SaveState(ZXMLNode& node) {
  ZControl::SaveState(node);
  auto put = [&](const char* name, double v) {
    ZVariant value;
    value.SetDouble(v);
    node.SetAttribute(name, value);
  };
  put("mmin", rangeMin);
  put("mmax", rangeMax);
  put("pos", *start);
  put("pagesize", *length);
  return true;
}

void ZZoomer::LoadState(ZXMLNode& node) {
  ZControl::LoadState(node);
  double l = ReadDouble(node, "pagesize", *length);
  double s = ReadDouble(node, "pos", *start);
  rangeMax = ReadDouble(node, "mmax", rangeMax);
  rangeMin = ReadDouble(node, "mmin", rangeMin);
  // Written raw once the limits are in place; Update then fits the window to them without a change
  // event.
  SetLength(l);
  SetStart(s);
  Update(false);
}
