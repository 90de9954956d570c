// ZKnobButton.h
//
// A templated knob acting as a two-state picture button: an "off" or an "on" picture with
// a caption, chosen by the knob's position; a click posts a click event with its position,
// run later on the GUI timer. With an empty caption it paints exactly as the knob. The
// preset selector of the editor derives from it and fills its pictures and captions.
//
//   ZKnobButton b(parent, "Presets", nullptr);
//   b.clickEvent.Subscribe(receiver, &Receiver::OnClick);   // {queue, control, 0, x, y}
//
// GUI thread.
#pragma once

#include "library/gui/templates/ZTemplateKnob.h"

#include <cstdint>

struct ZKnobButtonClick {
  ZEventQueue* queue;
  ZControl* control;
  intptr_t value;
  int32_t x, y;
};

class ZKnobButton : public ZTemplateKnob {
public:
  using ZTemplateKnob::ZTemplateKnob;

  bool PaintBackground(ZControlDrawer& drawer) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  // Reads "height" as the frame and control height when there are frame pictures
  // (default: half the largest frame picture's height).
  void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures) override;
  // Posts the click at (x, y) of the control to the GUI's pending events; every click
  // keeps its own payload.
  virtual void OnClick(int32_t x, int32_t y);

  int8_t pictureCorner = 0;
  ZImageSet offPictures, onPictures;
  ZString caption, onCaption;
  ZColor onColor{255, 255, 255, 255};
  double pictureScale = 1.0;
  ZEventT<ZKnobButtonClick> clickEvent;
};
