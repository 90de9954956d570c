// ZMessageWindow.h
//
// The window of the standard message dialogs: a wrapping message ("Info") over a row of
// one to three buttons ("Button0" .. "Button2", each result 1 and empty until the caller
// fills it); the button at the default index is the default and takes the focus.
//
//   ZMessageWindow question(owner, ZString("Question"), ZString("Delete it?"), 2, 1);
//   question.buttons[0]->ReplaceContent(ZContentRef(ZString("Yes"), 24));
//   question.buttons[0]->modalValue = 3;
//
// GUI thread. A message that holds "<" is read as help mark-up, else as plain text.
#pragma once

#include "library/gui/controls/ZControl.h"

class ZButton;
class ZTextControl;

class ZMessageWindow : public ZControl {
public:
  ZMessageWindow(ZControl* owner, const ZString& caption, const ZString& message, int32_t buttonCount,
                 int32_t defaultIndex);

  ZTextControl* info = nullptr;
  ZButton* buttons[3] = {};
  int32_t buttonCount;
  int32_t defaultIndex;
};
