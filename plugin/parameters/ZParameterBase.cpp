#include "plugin/parameters/ZParameterBase.h"

#include "library/core/sync/ZEventQueue.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/parameters/ZParameterGroup.h"

ZParameterBase::~ZParameterBase() {
  // The events go in reverse order with the members; the receiver part detaches last.
  DetachAllEvents();
}

void ZParameterBase::SetNormalized(double) { NotifyChanged(); }

bool ZParameterBase::SetValueNormalized(double) { return PostChange(); }

bool ZParameterBase::SetNormalizedQuiet(double) { return false; }

bool ZParameterBase::ApplyGainFactor(double) { return false; }

ZString ZParameterBase::GetDisplayName(bool) const { return ZString(); }

ZString ZParameterBase::GetDynamicName(bool) const { return ZString(); }

ZString ZParameterBase::NormalizedToText(double) const { return ZString(); }

void ZParameterBase::Store(const ZXMLStoreContext&, bool) {}

ZString ZParameterBase::GetStoreName(bool hashForm, bool full) const {
  ZString name(hashForm ? "#" : "parameter");
  name.Append(ZString(id_));
  if (!full || !(secondFlags_ & kGenericStoreNames)) return name;

  char16_t last = 0, secondLast = 0;
  bool keepLast = false, keepSecondLast = false;
  if ((flags_ & kKeepLastChar) && name.Length() >= 1) {
    keepLast = true;
    last = name.At(name.Length() - 1);
    name.Delete(name.Length() - 1, 1);
  }
  if (flags_ & kKeepSecondLastChar) {
    // The second-last character of the name as it was before the last was set aside.
    const int32_t at = keepLast ? name.Length() - 1 : name.Length() - 2;
    if (at >= 0) {
      keepSecondLast = true;
      secondLast = name.At(at);
      name.Delete(at, 1);
    }
  }
  auto generic = [](char16_t c) { return c <= 32 || (c >= u'0' && c <= u'9'); };
  int32_t start = 0, end = name.Length();
  while (start < end && generic(name.At(start))) ++start;
  while (end > start && generic(name.At(end - 1))) --end;
  name = name.Mid(start, end - start);
  if (keepSecondLast) name.Append(ZString(&secondLast, 1));
  if (keepLast) name.Append(ZString(&last, 1));
  return name;
}

void ZParameterBase::NotifyChanged() {
  if ((flags_ & kNotifyOwner) && owner_) owner_->MarkParametersChanged();
  immediateChange_.ExecuteImmediately(Payload());
}

bool ZParameterBase::PostChange() {
  deferredChange_.ExecuteLater(&ZEventQueue::GUIQueue(), Payload());
  return true;
}

bool ZParameterBase::RunShownChange() {
  if (!shownChange_.load(std::memory_order_acquire) || !shownChange_.exchange(false, std::memory_order_acq_rel))
    return false;
  // As if it had come through the GUI queue.
  ZParameterEvent payload = Payload();
  payload.queue = &ZEventQueue::GUIQueue();
  deferredChange_.ExecuteImmediately(payload);
  return true;
}

void ZParameterBase::Changed(bool report, bool direct, bool post) {
  if (!direct && (flags_ & (kRegistered | kImmediate)) == kRegistered) secondaryChange_.ExecuteImmediately(Payload());
  // An immediate change takes effect at once: the processing number follows the value (a
  // numeric immediate parameter would otherwise keep reading the old number; the discrete
  // kinds hold one number, and their SetNormalized only notifies).
  else if (!direct && (flags_ & kImmediate)) SetNormalized(GetAutomationValue());
  else NotifyChanged();
  if (report) edit_.ExecuteImmediately(Payload());
  if (post) PostChange();
}

bool ZParameterBase::TakesPartInStore(const ZXMLStoreContext& context) const {
  if (!(flags_ & kStored)) return false;
  return (flags_ & kStoredInPresets) || !context.InPresetTree();
}
