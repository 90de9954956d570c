/*
 * Keeps a parameter's names and attached objects and links it to the controls that show it.
 * AttachControl subscribes to the control's events; from there control changes run back as edits
 * and input events as touches, while the parameter's own deferred change repaints every control in
 * the list. The parameter owns no control, so destruction of one must take it out of the list
 * before the next repaint.
 */
#include "plugin/parameters/ZParameter.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZControl.h"

#include "library/io/xml/ZPresetObject.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/parameters/ZParameterGroup.h"

#include <algorithm>

namespace {

// The kind of the control's entry naming its parameter: a pointer the table does not own.
constexpr int32_t kParameterEntry = 1;
static_assert(ZParameter::kControlTag == ZControl::kParameterTag, "controls find their parameter by this tag");

} // namespace

ZParameter::~ZParameter() {
  for (Attachment& slot : attachments_) Release(slot);
}

void ZParameter::AttachControl(ZControl* control) {
  control_ = control;
  if (!control) return;
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
  // The control may go before the parameter: its destruction unbinds it.
  control->destroyEvent.SubscribeOnce(this, &ZParameter::OnControlDestroyed);
  // The flags are read here only, so they must be set before a control is attached.
  if (flags_ & kNotTableItem) control->changeEvent.SubscribeOnce(this, &ZParameter::OnControlChanged);
  if (flags_ & kImmediate) control->inputEvent.SubscribeOnce(this, &ZParameter::OnControlInput);
  // One subscription serves all controls, since the handler walks the list; after DetachControl it
  // stays and finds the list empty.
  if (!repaintsControl_) {
    repaintsControl_ = true;
    DeferredChangeEvent().Subscribe(this, &ZParameter::OnChangedForControl);
  }
  control->attachedData.Place(2, kControlTag, kParameterEntry, this);
}

void ZParameter::DetachControl() {
  for (ZControl* c : controls_) {
    c->destroyEvent.RemoveSubscriber(this);
    c->changeEvent.RemoveSubscriber(this);
    c->inputEvent.RemoveSubscriber(this);
  }
  controls_.clear();
  control_ = nullptr;
}

void ZParameter::OnChangedForControl(const ZParameterEvent&) {
  for (ZControl* c : controls_) c->Invalidate();
}

void ZParameter::OnControlDestroyed(const ZControlEventInfo& info) {
  std::erase(controls_, info.control);
  // With A and then B attached, destroying B makes A current again.
  if (info.control == control_) control_ = controls_.empty() ? nullptr : controls_.back();
}

void ZParameter::OnControlChanged(const ZControlEventInfo&) { Changed(true, false, true); }

void ZParameter::OnControlInput(const ZInputEventInfo& info) {
  if (!info.event) return;
  ZParameterTouchEvent touch;
  touch.control = info.control;
  touch.kind = info.event->kind;
  touch.modifiers = info.event->keyState;
  // Modifiers go in the upper 32 bits, the kind in the lower; the uint32_t cast keeps a negative
  // kind from filling the upper half with sign bits.
  const auto word = intptr_t((uint64_t(touch.modifiers) << 32) | uint32_t(touch.kind));
  // The payload points at a local record, so the event must run before this method returns.
  OrderedEvent().ExecuteImmediately({nullptr, this, word, reinterpret_cast<intptr_t>(&touch)});
  if (touch.kind == ZParameterTouchEvent::kHandled) info.event->kind = ZInputEventKind::Consumed;
}

void ZParameter::Release(Attachment& slot) {
  ZPresetObject* object = slot.object;
  const bool owned = slot.owned;
  // The slot is emptied before the delete, so a lookup during the object's destruction no longer
  // finds it.
  slot = Attachment();
  if (owned) delete object;
}

void ZParameter::Register(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help) {
  if (id == "~") {
    displayName_ = name;
    flags_ &= ~kStored;
  } else if (!name.IsEmpty()) {
    displayName_ = name;
    id_ = id.IsEmpty() ? name : id;
  }
  help_ = help;
  if (!owner) return;
  owner_ = owner;
  owner->AddParameter(this);
}

ZString ZParameter::GetDisplayName(bool shortName) const {
  if (shortName && (flags_ & kHasShortName)) return ZString(shortName_);
  return ZString(displayName_);
}

void ZParameter::SetShortName(const ZString& name) {
  shortName_ = name;
  flags_ |= kHasShortName;
}

void ZParameter::PrefixName(ZString prefix) {
  const ZString name(displayName_);
  ZString joined = ConcatWithDash(prefix, name);
  // "Gain" prefixed with "Band 1" becomes "Band 1 - Gain" and keeps "Gain" as its short name.
  if (shortName_.IsEmpty() && !name.IsEmpty()) SetShortName(name);
  displayName_ = joined;
}

bool ZParameter::SetAttachment(int32_t key, ZPresetObject* object, bool owned) {
  if (key == -1) return false;
  Attachment* target = nullptr;
  for (Attachment& slot : attachments_) {
    if (slot.key == key) {
      target = &slot;
      break;
    }
    // The search continues past an empty slot, because one already holding the key takes
    // precedence.
    if (!target && slot.key == -1) target = &slot;
  }
  // On failure the object is untouched and remains the caller's.
  if (!target) return false;
  // Setting the same object again only updates its ownership; releasing it here could delete what
  // is about to be stored.
  if (target->key == key && target->object != object) Release(*target);
  target->key = key;
  target->object = object;
  target->owned = object && owned;
  return true;
}

ZPresetObject* ZParameter::GetAttachment(int32_t key) const {
  for (const Attachment& slot : attachments_) {
    if (slot.key == key) return slot.object;
  }
  return nullptr;
}
