// ZCustomSwitch.h
//
// The product editor's switch: the skinned switch over a multiparameter's value, a value
// of the editor (lock, bypass) or of the definition (A, B, oversampling), or no value at
// all (a command button, which only fires its click event). A click-only switch (a
// Trigger multiparameter's, the A and B slot buttons) shows its value but never sets it:
// every left click fires the click event, whose handler changes what the value shows, and
// a press its alpha test rejects goes to the control below, in every mode of the template.
//
//   auto* undo = new ZCustomSwitch(editor, "undo", nullptr, false);
//   undo->LoadTemplate(element, &pictures);
//   undo->clickEvent.Subscribe(editor, &ZCustomEditor::OnUndo);
//
// GUI thread.
#pragma once

#include "library/gui/templates/ZTemplateSwitch.h"

class ZCustomSwitch : public ZTemplateSwitch {
public:
  // Control type nobackground; with ownsValue the switch deletes the value.
  ZCustomSwitch(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue);

  void Invalidate() override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  // Pressed while a command or trigger button is held down.
  void GetDrawState(uint8_t& state) const override;
  double* ScalePair() { return &scaleX; }

  // A switch without value (a command button), like a click-only switch, shows its
  // pressed frame while the left button is down and fires the click event on release
  // inside it.
  bool IsCommand() const { return value == nullptr; }

  ZValueControl* linkedPrevious = nullptr;
  ZValueControl* linkedNext = nullptr;
  // Clicks only fire the click event; the value is shown, never set by the switch.
  bool clickOnly = false;
  // The key state of the last click (bit 0x10 Ctrl, 0x20 Alt), for the click handlers.
  uint8_t clickKeys = 0;

private:
  bool pressed_ = false;
};
