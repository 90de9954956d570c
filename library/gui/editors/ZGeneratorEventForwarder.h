// ZGeneratorEventForwarder.h
//
// Passes a control's or a bar item's change on to one of a signal generator's events, so
// that the generator's owner (a modulator's shape block) follows edits made in an editor:
// a change posted for later delivery is queued on the generator's event (dropped when it
// has no subscribers), a change without queue is delivered at once.
//
//   ZGeneratorEventForwarder f;
//   f.target = &generator.PanelEvents[kPhaseEvent];
//   f.generator = &generator;
//   knob->changeEvent.Subscribe(&f, &ZGeneratorEventForwarder::OnControl);
//
// GUI thread.
#pragma once

#include "library/core/sync/ZEventReceiver.h"
#include "library/modulation/ZSignalGenerator.h"

struct ZControlEventInfo;
struct ZStepBarEvent;

class ZGeneratorEventForwarder : public ZEventReceiver {
public:
  void OnControl(const ZControlEventInfo& info);
  void OnBar(const ZStepBarEvent& event);
  void Forward(ZEventQueue* queue);

  ZEventT<ZSignalGeneratorEvent>* target = nullptr;
  // A bar's change goes here too, with the bar's index (null: nowhere).
  ZEventT<ZSignalGeneratorItemEvent>* itemTarget = nullptr;
  ZSignalGenerator* generator = nullptr;
};
