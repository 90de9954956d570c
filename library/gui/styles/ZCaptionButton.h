// ZCaptionButton.h
//
// A button on a caption bar: a standard button (help, collapse, minimize, maximize,
// close) or the button of one of the control's sub-controls. It paints its content, a
// standard icon of the style or a text, switches its state on every click when it is a
// switching button, and keeps the links the bar set up: its slot on the bar, the
// sub-control it shows and that sub-control's holder, and the spacer after it.
//
//   auto* close = new ZCaptionButton(panel, ZString("Close"), CreateIconContent(26, 0));
//   close->action = ZCaptionButton::kClose;
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZButton.h"

#include <cstdint>

class ZAttachmentHolder;
class ZCaptionBar;
class ZSubControl;

class ZCaptionButton : public ZButton {
public:
  // What a click does (run by the bar when the click's change event comes).
  enum Action : int32_t { kNoAction, kForward, kCollapse, kMinimize, kMaximize, kClose };

  ZCaptionButton(ZControl* panel, const ZString& id, const ZContentRef& content);
  // Unhooks itself from the bar's slot, the sub-control and its holder, and deletes its
  // spacer.
  ~ZCaptionButton() override;

  // A click flips a switching button's bound byte first.
  void Click(ZPoint position) override;
  void Paint(ZControlDrawer& drawer) override;
  // At least its content and frame borders, and as high and wide as the caption row for an
  // icon.
  void AdjustMinimalSize(ZPoint& minimal) override;

  // The content shown now: the switched one while switched, when there is one (a button
  // that is no switch may be switched by its owner, as the maximize button is).
  ZContentRef GetShownContent() const;
  bool IsSwitched() const { return switched && *switched; }
  void SetSpacer(ZControl* control);

  Action action = kNoAction;
  bool switching = false;
  uint8_t ownSwitched = 0;
  uint8_t* switched = &ownSwitched;
  ZContentRef switchedContent;
  ZContentRef alternateContent;
  uint8_t ownAlternate = 0;
  uint8_t* alternate = &ownAlternate;
  // The height of the caption row the button sits in.
  int32_t rowHeight = 0;

  ZCaptionBar* bar = nullptr;
  int32_t slot = -1;
  ZSubControl* item = nullptr;
  ZAttachmentHolder* holder = nullptr;
  ZControl* spacer = nullptr;

private:
  void OnSpacerDestroyed(const ZControlEventInfo& info);
};
