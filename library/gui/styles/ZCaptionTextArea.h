// ZCaptionTextArea.h
//
// The room of the caption text on a caption panel (id "Dummy"): as wide as the captioned
// control's caption text in the caption's font plus 8 pixels at least, and after every
// placement it tells the bar where the text goes.
//
//   auto* area = new ZCaptionTextArea(panel);
//
// GUI thread; the caption panel owns it as a child.
#pragma once

#include "library/gui/controls/ZPanel.h"

class ZCaptionPanel;

class ZCaptionTextArea : public ZPanel {
public:
  explicit ZCaptionTextArea(ZCaptionPanel* panel);

  // The caption text's width in the caption font + 8.
  int32_t MeasureText();
  void AdjustMinimalSize(ZPoint& minimal) override;
  // Minimal size first, then the base geometry; the bar's text area follows.
  void ComputeGeometry() override;

private:
  ZCaptionPanel* panel_;
};
