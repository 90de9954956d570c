// ZMessageWindow.h
//
// The window of the error, information and question dialogs: a message (text with an
// optional icon) above a row of buttons "Button0", "Button1", ... A short message keeps
// its natural width (the window at least 150 pixels wide); a longer one wraps at 800
// scaled pixels. Run modally, it tells which button closed it.
//
//   const ZString buttons[] = {ZString("Yes"), ZString("No")};
//   ZMessageWindow question(editor, ZString("Question"), ZContentRef(ZString("Replace?"), 24), buttons, 2, 0);
//   int32_t chosen = question.Run();            // 0 Yes, 1 No, -1 closed
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/io/ui/ZContentRef.h"

#include <vector>

class ZButton;
class ZStatic;

class ZMessageWindow : public ZControl {
public:
  // A button's modal result is kFirstButton plus its index.
  static constexpr int32_t kFirstButton = 16;
  static constexpr int32_t kMinimalWidth = 150;
  static constexpr int32_t kWrapWidth = 800;

  // `defaultButton` outside the list marks none.
  ZMessageWindow(ZControl* parent, const ZString& caption, const ZContentRef& message, const ZString* buttonCaptions,
                 int32_t buttonCount, int32_t defaultButton);
  // The standard dialogs' form: one to three buttons without captions, each with the
  // result 1 until the caller sets them; a message holding "<" is help mark-up.
  ZMessageWindow(ZControl* parent, const ZString& caption, const ZString& message, int32_t buttonCount,
                 int32_t defaultButton);
  ~ZMessageWindow() override;

  // Shows the window modally (the GUI's forced cursor cleared meanwhile); the index of
  // the button that closed it, -1 when the window was closed otherwise.
  int32_t Run();

  ZStatic* info = nullptr;
  std::vector<ZButton*> buttons;
  int32_t buttonCount = 0;
  int32_t defaultIndex = -1;

private:
  static ZContentRef MessageContent(const ZString& message);
};
