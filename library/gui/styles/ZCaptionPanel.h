// ZCaptionPanel.h
//
// The row of real controls on a caption bar: a passive panel under the captioned control
// holding the caption's text area and the caption buttons. Its minimal width includes the
// caption's left and right content borders; a double click on it runs its double-click
// event (the bar's caption action) and counts as handled.
//
//   auto* panel = new ZCaptionPanel(window, caption);
//
// GUI thread; the captioned control owns it as a child.
#pragma once

#include "library/gui/controls/ZPanel.h"

#include <cstdint>

class ZCaptionBar;
class ZCaptionTextArea;
class ZStyleCaption;

class ZCaptionPanel : public ZPanel {
public:
  ZCaptionPanel(ZControl* control, const ZStyleCaption* caption);
  ~ZCaptionPanel() override;

  void AdjustMinimalSize(ZPoint& minimal) override;
  int32_t ProcessEvent(ZInputEvent& event) override;

  const ZStyleCaption* caption;
  // The reserved room of the caption text (id "Dummy").
  ZCaptionTextArea* textArea;
  ZCaptionBar* bar = nullptr;
  // The key state of the double click being handled.
  uint8_t clickKeyState = 0;
};
