/*
 * Turns a control's or bar's change into generator events and keeps the way it was delivered: with
 * a queue it is appended there, without one the subscribers run before the call returns.
 */
#include "library/gui/editors/ZGeneratorEventForwarder.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZStepBarItem.h"

void ZGeneratorEventForwarder::OnControl(const ZControlEventInfo& info) { Forward(info.queue); }

void ZGeneratorEventForwarder::OnBar(const ZStepBarEvent& event) {
  // The generator-wide event goes first; a missing itemTarget ends only the second part.
  Forward(event.queue);
  if (!itemTarget || !itemTarget->MayHaveSubscribers()) return;
  const ZSignalGeneratorItemEvent payload{nullptr, generator, event.index};
  if (event.queue)
    itemTarget->AppendPendingEvent(event.queue, payload);
  else
    itemTarget->ExecuteImmediately(payload);
}

void ZGeneratorEventForwarder::Forward(ZEventQueue* queue) {
  if (!target || !target->MayHaveSubscribers()) return;
  const ZSignalGeneratorEvent payload{nullptr, generator};
  if (queue)
    target->AppendPendingEvent(queue, payload);
  else
    target->ExecuteImmediately(payload);
}
