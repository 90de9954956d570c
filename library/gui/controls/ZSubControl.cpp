#include "library/gui/controls/ZSubControl.h"

#include "library/core/containers/ZMergeSort.h"
#include "library/core/string/ZHashedString.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"


namespace {

ZContentRef EmptyContent() { return ZContentRef(ZString(), 0); }

} // namespace

ZSubControl::ZSubControl()
    : secondContent(EmptyContent()), thirdContent(EmptyContent()), fourthContent(EmptyContent()) {}

ZSubControl::ZSubControl(const ZSubControlDescription& d)
    : icon(d.icon), secondContent(EmptyContent()), thirdContent(EmptyContent()), fourthContent(EmptyContent()),
      caption(d.caption) {
  if (d.state.bound) {
    statePointer = d.state.bound;
  } else {
    state = d.state.present ? d.state.value : 0;
  }
  statePresent = d.state.present;
  flagsA = uint8_t((flagsA & ~kToggle) | (d.toggle ? kToggle : 0));
}

ZSubControl::~ZSubControl() = default;

bool ZSubControl::ButtonEnabled() const {
  if ((flagsA & kEnabled) == 0) return false;
  if ((flagsA & kEnabledWithOwner) == 0) return true;
  return owner && owner->HasFlag(kFlagChildrenFollowEnabled);
}

void ZSubControl::ButtonClicked(ZControl* button, uint8_t buttonState) {
  statePresent = true;
  *statePointer = buttonState;
  actionEvent.ExecuteImmediately({nullptr, button, 0, this});
  // The button's event goes on, queued, to the forwarded event's subscribers.
  if (forwardedEvent.MayHaveSubscribers())
    forwardedEvent.AppendPendingEvent(&ZEventQueue::GUIQueue(), {&ZEventQueue::GUIQueue(), button, 0, this});
}

void ZSubControl::SortByOrder(ZSubControl** items, int32_t count) {
  if (!items || count < 2) return;
  ZMergeSort(items, count, [](ZSubControl* left, ZSubControl* right) { return right->order < left->order; });
}

bool ZSubControl::SaveState(ZXMLNode& node) {
  if (!keepsState || id.IsEmpty()) return false;
  ZVariant v;
  v.SetBool(GetState() != 0);
  node.SetAttribute(ZHashedString(id), v);
  return true;
}

void ZSubControl::LoadState(ZXMLNode& node) {
  if (!keepsState || id.IsEmpty()) return;
  int32_t value = GetState();
  if (node.HasAttribute(ZHashedString(id))) value = node.GetCachedAttribute().GetInt32();
  loaded = true;
  if (value != GetState()) SetState(uint8_t(value));
}

ZEnableSubControl::ZEnableSubControl(ZControl* t, uint8_t* boundState, uint8_t m)
    : ZSubControl(ZSubControlDescription{ZString("Enable"), ZContentRef(), 1, ZSubControlState::Bound(boundState)}),
      target(t), mode(m) {
  Setup();
}

ZEnableSubControl::ZEnableSubControl(ZControl* t, uint8_t initial, uint8_t m)
    : ZSubControl(ZSubControlDescription{ZString("Enable"), ZContentRef(), 1, ZSubControlState::Own(initial)}),
      target(t), mode(m) {
  Setup();
}

void ZEnableSubControl::Setup() {
  order = 10;
  flagsA = uint8_t(flagsA & ~kEnabledWithOwner);
  flagsB = uint8_t(flagsB | kEnableToggle);
  Apply();
  actionEvent.Subscribe(this, &ZEnableSubControl::OnAction);
}

void ZEnableSubControl::Apply() {
  if (!target) return;
  if (mode)
    target->SetFlag(kFlagChildrenFollowEnabled, GetState() != 0);
  else
    target->SetEnabled(GetState() != 0);
}

void ZEnableSubControl::OnAction(const ZSubControlEventInfo&) {
  Apply();
  if (target) target->Refresh();
}

ZValuedSubControl::~ZValuedSubControl() { destroyEvent.ExecuteImmediately({nullptr, this, 0}); }
