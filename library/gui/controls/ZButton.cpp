/*
 * Turns mouse and Enter input into clicks, keeps the on/off state and chooses what is shown for
 * it. A down event sets a pressed flag; the matching up event goes through Release or EnterUp to
 * Click, which changes the state first and then runs or queues the click event. The state lies
 * behind a pointer to an own or a bound byte, but once a group value is set, IsOn compares that
 * value instead. Painting takes the same state from GetDrawState.
 */
#include "library/gui/controls/ZButton.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/gui/graphics/ZStandardIcons.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

constexpr int32_t kEnter = 0x0D;

struct StandardButton {
  const char* text;
  int32_t modalValue;
};
// Indexed by the Standard value, so the rows must keep the order of that enum. The 0 of "Process"
// means that its click ends no dialog.
const StandardButton kStandardButtons[] = {{"Ok", 1}, {"Cancel", 2}, {"Close", 2}, {"Yes", 3}, {"No", 4}, {"Process", 0}};

ZContentRef StandardContent(ZButton::Standard type) {
  // A value outside the enum gets an empty text instead of a read past the table; the constructor
  // repeats the check before it takes the modal value.
  if (type < 0 || type > ZButton::kProcess) return ZContentRef(ZString(), 24);
  if (type == ZButton::kProcess) {
    ZContentRef c("Process", ZStandardIcons::FindByName(ZString("process")), 1);
    c.MakePrivate()->TextFlags = 24;
    return c;
  }
  return ZContentRef(ZString(kStandardButtons[type].text), 24);
}

ZPoint Local(const ZControl* c, const ZInputEvent& e) { return ZPoint(e.x - c->windowPos.x, e.y - c->windowPos.y); }

} // namespace

ZButton::ZButton(ZControl* parent, const ZString& id, const ZContentRef& content)
    : ZButtonBase(parent, id, content) {
  switchedContent_.MakePrivate();
  alternateContent_.MakePrivate();
  largeContent_.MakePrivate();
  controlType = 8;
  SetFlag(kFlagShowsHover, true);
  ZScopedLock hold(GetContentLock());
  ApplyContent(*GetContentAddress());
}

ZButton::ZButton(ZControl* parent, const ZString& id, Standard type) : ZButton(parent, id, StandardContent(type)) {
  if (type >= 0 && type <= kProcess) modalValue = kStandardButtons[type].modalValue;
  // Only raises the height: a larger minimum stays.
  minClientSize.y = std::max(minClientSize.y, 24);
}

ZButton::~ZButton() = default;

void ZButton::ApplyContent(ZContentRef& content) { content.MakePrivate()->Alignment = 0; }

// A group value takes precedence over the byte. With the group at 2, the member whose switched
// value is 2 is on, whatever its byte holds.
bool ZButton::IsOn() const {
  if (radioGroup) return *radioGroup == switchedValue;
  return *switchedState != 0;
}

void ZButton::StoreSwitched(bool on) {
  // Compared as on or off, not by value: a bound byte holding 5 is already on and stays 5, with no
  // repaint.
  if ((*switchedState != 0) == on) return;
  *switchedState = on ? 1 : 0;
  switchedChanged = 1;
  Invalidate();
}

// In a radio group the argument is not read: the call selects this member or, if it is on already
// and unswitchable, writes the unswitched value. The callers here therefore call it for a group
// only when the wanted state is on.
void ZButton::SetSwitched(bool on) {
  if (!radioGroup) {
    StoreSwitched(on);
    return;
  }
  if (*radioGroup == switchedValue) {
    if (buttonFlags & kUnswitchable) {
      *radioGroup = unswitchedValue;
      Invalidate();
    }
    return;
  }
  // The old value must be read before it is overwritten, as it tells which members of the ring
  // showed as on and need a repaint. Going from 1 to 2 repaints the others whose switched value is
  // 1, then this one. The walk ends at this button or at a null link.
  int32_t old = *radioGroup;
  for (ZButton* b = nextGroupMember; b && b != this; b = b->nextGroupMember)
    if (b->switchedValue == old) b->Invalidate();
  *radioGroup = switchedValue;
  Invalidate();
}

void ZButton::SetSwitchedValue(int32_t value) {
  switchedValue = value;
  Invalidate();
}

void ZButton::SetUnswitchedValue(int32_t value) {
  unswitchedValue = value;
  Invalidate();
}

void ZButton::SetRadioGroupValue(int32_t* group) {
  radioGroup = group;
  Invalidate();
}

void ZButton::BindSwitchedState(uint8_t* byte) {
  // Falling back to the own byte keeps the pointer usable for IsOn and IsSwitched, which read
  // through it without a null check.
  switchedState = byte ? byte : &ownSwitched;
  switchedChanged = 1;
  Invalidate();
}

void ZButton::BindAlternateState(uint8_t* byte) {
  alternateState = byte ? byte : &ownAlternate;
  alternateChanged = 1;
  Invalidate();
}

void ZButton::SetType(bool withBackground) { controlType = withBackground ? 8 : 1; }

void ZButton::SetContentSlot(ZContentRef& slot, const ZContentRef& content) {
  {
    // The lock covers both the replacement and the alignment change, and is released before the
    // repaint is requested.
    ZScopedLock hold(GetContentLock());
    slot = content;
    ApplyContent(slot);
  }
  Invalidate();
}

void ZButton::SetSwitchedContent(const ZContentRef& content) {
  buttonFlags |= kHasSwitchedContent;
  SetContentSlot(switchedContent_, content);
}

void ZButton::ClearSwitchedContent() {
  // Only the flag goes; the stored content stays but GetContentFor no longer picks it.
  buttonFlags = uint8_t(buttonFlags & ~kHasSwitchedContent);
  Invalidate();
}

void ZButton::SetAlternateContent(const ZContentRef& content) { SetContentSlot(alternateContent_, content); }

void ZButton::SetLargeContent(const ZContentRef& content) { SetContentSlot(largeContent_, content); }

// Picks by precedence: large, alternate, switched, normal. The large content needs its flag, a
// drawer to measure with and room in both directions; if it is one pixel too wide, the choice
// falls through to the others.
ZContentRef ZButton::GetContentFor(ZDrawer* drawer, int32_t width, int32_t height) {
  if (width > 0 && drawer && (buttonFlags & kLargeContent) && largeContent_.Get()) {
    int32_t w = 0, h = 0;
    largeContent_->GetSize(largeContent_, drawer, w, h);
    if (w <= width && h <= height) return largeContent_;
  }
  if (*alternateState != 0) return alternateContent_;
  if ((buttonFlags & kHasSwitchedContent) && *switchedState != 0) return switchedContent_;
  return GetContent();
}

// The state changes before any event goes out, so subscribers already find the new one. A toggle
// needs both kSwitchable and kToggles; in a group the click goes through SetSwitched, so an on
// member stays on unless it is unswitchable.
void ZButton::Click(ZPoint position) {
  // 1.
  if ((buttonFlags & kSwitchable) && (buttonFlags & kToggles)) {
    if (radioGroup) {
      SetSwitched(true);
    } else {
      *switchedState = *switchedState == 0 ? 1 : 0;
      switchedChanged = 1;
      Invalidate();
    }
  }
  // 2.
  PostOnChange();
  ZClickEventInfo info{nullptr, this, 0, position.x, position.y};
  // 3.
  if (modalValue != 0) {
    // Run at once rather than queued, so that the subscribers have finished before the modal
    // window ends.
    clickEvent.ExecuteImmediately(info);
    if (window && window->HasNativeWindow()) window->EndModal(modalValue);
    return;
  }
  // 4.
  clickEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), info);
}

// An override that returns false makes ProcessEvent drop the pressed flag, and the later release
// is then ignored.
bool ZButton::Press(ZPoint) { return true; }

void ZButton::Release(ZPoint position) {
  // Dragging off the button before letting go cancels the click.
  if (clientRect.Contains(position.x, position.y)) Click(position);
}

void ZButton::EnterDown(ZPoint) {}

void ZButton::EnterUp(ZPoint position) { Click(position); }

void ZButton::LoadAttributes(ZXMLNode& node) {
  ZButtonBase::LoadAttributes(node);
  // An absent attribute leaves the bit as it was. GetCachedAttribute belongs to the HasAttribute
  // call just before it, so no other lookup may come between them.
  auto bit = [&](const char* name, uint8_t& field, uint8_t mask) {
    if (!node.HasAttribute(name)) return;
    if (node.GetCachedAttribute().GetBool())
      field = uint8_t(field | mask);
    else
      field = uint8_t(field & ~mask);
  };
  bit("switchable", buttonFlags, kSwitchable);
  bit("unswitchable", buttonFlags, kUnswitchable);
  bit("buttoncolored", optionFlags, kButtonColored);
  if (node.HasAttribute("switched")) {
    bool on = node.GetCachedAttribute().GetBool();
    if (radioGroup) {
      if (on) SetSwitched(true);
    } else {
      StoreSwitched(on);
    }
  }
  if (node.HasAttribute("switchedvalue")) SetSwitchedValue(node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("unswitchedvalue")) SetUnswitchedValue(node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("modalvalue")) {
    static const char* const kNames[] = {"none", "ok", "cancel", "yes", "no"};
    static ZStringSwitch<5> names(kNames);
    // The position in the name list is the modal value: "cancel" is at 2. An unknown name gives a
    // negative position, which is raised to 0, no modal value.
    modalValue = std::max(0, names.Find(node.GetCachedAttribute().ToString()));
  }
  if (node.HasAttribute("showbackground")) SetType(node.GetCachedAttribute().GetBool());
}

void ZButton::ComputeGeometry() {
  ZButtonBase::ComputeGeometry();
  // New geometry drops a press in progress, so a mouse release that follows does nothing until the
  // next press.
  buttonFlags = uint8_t(buttonFlags & ~(kMousePressed | kEnterPressed));
}

void ZButton::GetDrawState(uint8_t& state) const {
  state = 0;
  if (IsReallyEnabled()) state |= 0x01;
  if (HasFocus()) state |= 0x02;
  if (HasFlag(kFlagMouseOver)) state |= 0x04;
  // Held down and switched on share one bit, so a pressed button is painted like one that is on.
  if (IsOn() || (buttonFlags & (kMousePressed | kEnterPressed))) state |= 0x08;
}

ZColor ZButton::OverlayColor(ZDrawer& drawer, uint8_t paintState) {
  // 1.
  if (onAlpha == 255) textHighlight = (paintState & 0x08) != 0;
  // A forced value of 0 or 1 overrides the state, and the inversion flips it: forced 1 with
  // inversion gives false. The default -1 forces nothing.
  if (forcedHighlight == 0 || forcedHighlight == 1) textHighlight = (forcedHighlight != 0) != highlightInverted;
  // 2.
  bool numberOne = false;
  ZColor c;
  // Alpha 0 marks the own colour as unset, which is its default; next comes the colour index, then
  // standard colour 1.
  if (ownColor.alpha != 0) {
    c = ownColor;
  } else if (colorIndex != -1) {
    c = drawer.GetStdColor(colorIndex);
  } else {
    c = drawer.GetStdColor(1);
    numberOne = true;
  }
  // 3.
  int32_t a = 0;
  if (paintState & 0x08) {
    if (onAlpha == 0) return ZColor::FromValue(0);
    a = ((c.alpha + 1) * onAlpha) >> 8;
    if (numberOne) {
      // Scales the standard colour until its largest channel is 255, keeping the proportions: 40,
      // 80, 20 becomes 127, 255, 63. Black has no channel to divide by and turns white.
      int32_t m = std::max({c.red, c.green, c.blue});
      if (m == 0) {
        c.red = c.green = c.blue = 255;
      } else {
        c.red = uint8_t(c.red * 255 / m);
        c.green = uint8_t(c.green * 255 / m);
        c.blue = uint8_t(c.blue * 255 / m);
      }
    }
    // Takes full alpha down to 230: (255 * 230 + 230) >> 8 = 230.
    a = (a * 230 + 230) >> 8;
  } else if (paintState & 0x04) {
    // Hovering gives a faint overlay: 256 * 30 >> 8 = 30 for an opaque colour.
    a = ((c.alpha + 1) * 30) >> 8;
  } else {
    return ZColor::FromValue(0);
  }
  // 4.
  c.alpha = uint8_t((overlayAlpha * (a + 1)) >> 8);
  return c;
}

bool ZButton::PaintBackground(ZControlDrawer& drawer) {
  uint8_t paintState = 0;
  GetDrawState(paintState);
  if (controlType != 1) {
    if ((buttonFlags & kSwitchable) && (optionFlags & kButtonColored))
      colorize = IsOn() ? ZColor::FromValue(0xFF00FF00u) : ZColor::FromValue(0xFFFF0000u);
    return ZButtonBase::PaintBackground(drawer);
  }
  // Returns before OverlayColor, so textHighlight keeps its last value here.
  if (overlayAlpha == 0) return true;
  ZColor c = OverlayColor(drawer, paintState);
  if (c.alpha != 0) drawer.FillRectangle(0, 0, GetWidth() - 1, GetHeight() - 1, c, 1);
  return true;
}

int32_t ZButton::ProcessWindowEvent(ZInputEvent& event) {
  if ((event.kind != ZInputEventKind::KeyDown && event.kind != ZInputEventKind::KeyUp) || event.key != kEnter)
    return ZButtonBase::ProcessWindowEvent(event);
  ZPoint p = Local(this, event);
  if (event.kind == ZInputEventKind::KeyDown) {
    EnterDown(p);
    buttonFlags |= kEnterPressed;
  } else {
    buttonFlags = uint8_t(buttonFlags & ~kEnterPressed);
    EnterUp(p);
  }
  if (window && window->HasNativeWindow()) {
    Invalidate();
    if (IsWindow())
      UpdateWindowLayout();
    else
      UpdateGeometry();
  }
  return 1;
}

int32_t ZButton::ProcessEvent(ZInputEvent& event) {
  using namespace ZInputEventKind;
  ZPoint p = Local(this, event);
  switch (event.kind) {
  case MouseLeftDown:
  case MouseLeftDoubleClick:
    // Ctrl+Alt without Shift is consumed but sets no pressed flag, so the release after it does
    // not click either.
    if ((event.keyState & (KeyStateCtrl | KeyStateAlt | KeyStateShift)) == (KeyStateCtrl | KeyStateAlt)) return 1;
    buttonFlags |= kMousePressed;
    if (!Press(p)) buttonFlags = uint8_t(buttonFlags & ~kMousePressed);
    Invalidate();
    return 1;
  case MouseLeftUp:
    if (!(buttonFlags & kMousePressed)) return 1;
    // Cleared before Release, because a click with a modal value runs its subscribers at once and
    // they should find the button up.
    buttonFlags = uint8_t(buttonFlags & ~kMousePressed);
    Invalidate();
    Release(p);
    return 1;
  case KeyDown:
    if (event.key != kEnter) break;
    buttonFlags |= kEnterPressed;
    Invalidate();
    EnterDown(p);
    return 1;
  case KeyUp:
    if (event.key != kEnter) break;
    if (buttonFlags & kEnterPressed) {
      buttonFlags = uint8_t(buttonFlags & ~kEnterPressed);
      Invalidate();
    }
    EnterUp(p);
    return 1;
  default: break;
  }
  return ZButtonBase::ProcessEvent(event);
}

int32_t ZButton::GetCursorAt(int32_t, int32_t, ZStyleCursor*&) { return 4; }

bool ZButton::SaveState(ZXMLNode& node) {
  bool stored = ZButtonBase::SaveState(node);
  // A button without a state of its own writes nothing and passes on what the base reported.
  if (!radioGroup && !(buttonFlags & kSwitchable)) return stored;
  ZVariant v;
  v.SetInt8(IsOn() ? 1 : 0);
  node.SetAttribute("switched", v);
  return true;
}

void ZButton::LoadState(ZXMLNode& node) {
  ZButtonBase::LoadState(node);
  if (radioGroup) {
    // Members saved as off leave the group value alone, so they cannot undo the choice of the one
    // saved as on, in whatever order they load.
    if (node.HasAttribute("switched") && node.GetCachedAttribute().GetInt32() != 0) SetSwitched(true);
  } else if (buttonFlags & kSwitchable) {
    bool on = node.HasAttribute("switched") ? node.GetCachedAttribute().GetBool() : IsSwitched();
    StoreSwitched(on);
  }
}
