#include "library/gui/editors/ZGeneratorEventForwarder.h"

#include "library/gui/controls/ZControl.h"
#include "library/gui/editors/ZStepBarItem.h"

void ZGeneratorEventForwarder::OnControl(const ZControlEventInfo& info) { Forward(info.queue); }

void ZGeneratorEventForwarder::OnBar(const ZStepBarEvent& event) { Forward(event.queue); }

void ZGeneratorEventForwarder::Forward(ZEventQueue* queue) {
  if (!target || !target->MayHaveSubscribers()) return;
  const ZSignalGeneratorEvent payload{nullptr, generator};
  if (queue)
    target->AppendPendingEvent(queue, payload);
  else
    target->ExecuteImmediately(payload);
}
