// ZButtonBase.h
//
// The layer between text controls and buttons: a reset event fired at once after the
// control's state was reset, and an argument event fired at once by the control's
// one-argument notification (ExtensionHook).
//
//   button->resetEvent.Subscribe(&panel, &Panel::OnButtonReset);
//   button->ExtensionHook(7);                 // argument event with 7
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZTextControl.h"

class ZButtonBase : public ZTextControl {
public:
  using ZTextControl::ZTextControl;

  void ResetState() override;
  void ExtensionHook(intptr_t argument) override;

  ZEventT<ZControlEventInfo> resetEvent;
  ZEventT<ZArgumentEventInfo> argumentEvent;
};
