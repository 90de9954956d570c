#include "library/gui/controls/ZSwitcher.h"

#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/controls/ZRepeaterButton.h"
#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/layout/ZSideLayout.h"
#include "library/io/ui/ZValueBase.h"

#include <cstdlib>

namespace {

namespace K = ZInputEventKind;

constexpr int32_t kEnter = 0x0D, kUp = 38, kDown = 40;
constexpr uint8_t kModifiers = KeyStateCtrl | KeyStateAlt | KeyStateShift;

} // namespace

struct ZSwitcher::Arrows : ZEventReceiver {
  explicit Arrows(ZSwitcher* s) : switcher(s) {}
  void OnRight(const ZClickEventInfo&) { switcher->OnRightArrow(); }
  void OnLeft(const ZClickEventInfo&) { switcher->OnLeftArrow(); }
  ZSwitcher* switcher;
};

ZSwitcher::ZSwitcher(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue,
                     bool withArrows)
    : ZValueControlBase(parentControl, controlId, boundValue, ownsValue, nullptr, false), arrows_(new Arrows(this)) {
  controlType = 18;
  SetFlag(kFlagTabStop, true);
  alphaIndex = 44;
  textColourIndex = 48;
  if (withArrows) {
    auto make = [&](const char* name, int32_t icon, void (Arrows::*handler)(const ZClickEventInfo&)) {
      auto* button = new ZRepeaterButton(this, ZString(name), CreateIconContent(icon, 0));
      button->controlType = 1;
      button->SetFlag(kFlagUseParentHelp, true);
      button->clickEvent.Subscribe(arrows_, handler);
      auto* side = new ZSideLayout(this, ZSideLayout::kRight);
      side->Add(button);
      return button;
    };
    rightButton = make("Right", 8, &Arrows::OnRight);
    leftButton = make("Left", 9, &Arrows::OnLeft);
  }
  Refresh();
}

ZSwitcher::~ZSwitcher() {
  // The arrows go with the children; their events must not reach the receiver after it.
  // A parent's DestroyChildren deletes them before this runs (their events, going, have
  // dropped the receiver already), so only arrows still among the children are touched.
  const auto present = [this](ZControl* button) {
    for (int32_t i = 0; i < children.Count(); ++i)
      if (children[i] == button) return true;
    return false;
  };
  if (rightButton && present(rightButton)) rightButton->clickEvent.RemoveSubscriber(arrows_);
  if (leftButton && present(leftButton)) leftButton->clickEvent.RemoveSubscriber(arrows_);
  delete arrows_;
}

bool ZSwitcher::ArrowsShown() const { return rightButton && rightButton->IsVisible(); }

void ZSwitcher::Increment(int32_t n) {
  if (!value) return;
  if (!value->Increment(n, 0)) return;
  Refresh();
  ExecuteOnChange();
}

void ZSwitcher::OnRightArrow() { Increment(1); }

void ZSwitcher::OnLeftArrow() { Increment(-1); }

void ZSwitcher::GetHelpText(ZXMLNode& node) {
  ZValueControlBase::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Switcher");
  ZValueWidgetHelp::Add(node, "control",
                        "Switcher is an alternative to a tracker or knob control, but it has a limited set of values.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                        "function might be unavailable in certain cases when the number of possible values is too "
                        "high.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Right mouse button</control> shows a menu with additional options. Hold "
                        "<control>ctrl/cmd</control> to select the default value.");
  ZValueWidgetHelp::Add(node, "controlitem",
                        "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in "
                        "the control and <control>mouse-wheel</control> increase or decrease the value.");
}

int32_t ZSwitcher::ProcessEvent(ZInputEvent& event) {
  const uint8_t keys = event.keyState;
  const bool inside = clientRect.Contains(event.x - windowPos.x, event.y - windowPos.y);
  switch (event.kind) {
  case K::MouseLeftDown:
  case K::MouseLeftDoubleClick:
    if (!inside || (ArrowsShown() && !value)) break;
    return 1;
  case K::MouseLeftUp:
    if (!inside) break;
    if (value) {
      ShowMenu();
      return 1;
    }
    if (ArrowsShown()) break;
    return 1;
  case K::MouseRightUp:
    if (!inside) break;
    if (value && (keys & kModifiers) == KeyStateCtrl) {
      bool changed = value->ResetToDefault();
      if (maxValue) changed = maxValue->ResetToDefault() || changed;
      ExecuteOnChange();
      if (changed) Refresh();
    } else if (value) {
      ShowResetMenu();
    } else if (maxValue) {
      bool changed = maxValue->ResetToDefault();
      ExecuteOnChange();
      if (changed) Refresh();
    }
    return 1;
  case K::MouseWheel: {
    if (keys & kModifiers) break;
    int32_t notches = WheelNotches(event.wheelDelta);
    if (notches == 0 || !value) return 1;
    if (value->IncrementSteps(notches)) {
      Refresh();
      ExecuteOnChange();
    }
    return 1;
  }
  case K::KeyDown:
    if (event.key == kEnter) {
      if (!value) break;
      ShowMenu();
      return 1;
    }
    if (event.key == kUp || event.key == kDown) {
      Increment(event.key == kUp ? 1 : -1);
      return 1;
    }
    break;
  case K::KeyUp:
    if ((event.key == kEnter && value) || event.key == kUp || event.key == kDown) return 1;
    break;
  default: break;
  }
  return ZValueControlBase::ProcessEvent(event);
}

int32_t ZSwitcher::GetCursorAt(int32_t x, int32_t y, ZStyleCursor*& cursor) {
  if (value) return 4;
  return ZValueControlBase::GetCursorAt(x, y, cursor);
}
