// ZControlDrawer.h
//
// The drawer a control paints and measures with: a forwarding drawer whose coordinates are
// the control's own, moved by its position in the window before they reach the window's
// drawer, and whose ten style services the control's style answers itself, given the
// control and its draw state (never the inner drawer). A measuring drawer has no inner
// drawer and answers them all the same. Its text shadow alpha is the style's for the
// control's type when the control asks for text shadows (kFlagTextShadow), else 0.
//
//   ZControlDrawer drawer(service->GetDrawer(window), knob);
//   drawer.SetOrigin(knob->windowPos, knob->GetWidth(), knob->GetHeight());
//   drawer.FillRectangle(0, 0, 9, 9, ZColor(255, 0, 0), 1);   // at the knob's corner
//
// Made for one painting or measuring pass on the GUI thread; owns nothing.
#pragma once

#include "library/gui/controls/ZDrawerProxy.h"

class ZControl;
class ZStyle;

class ZControlDrawer : public ZDrawerProxy {
public:
  // The control's style (for its window) and draw state.
  ZControlDrawer(ZDrawer* inner, ZControl* control);
  // A style without a control (measuring for no control: font -1 is font 0).
  ZControlDrawer(ZDrawer* inner, ZControl* control, ZStyle* style);

  void SetOrigin(ZPoint origin, int32_t width, int32_t height) { SetOffsets(origin, width, height); }
  ZPoint GetOrigin() const { return offset_; }
  ZControl* GetControl() const { return control_; }
  ZStyle* GetStyle() const { return style_; }

  ZAlphaMask* GetStdIcon(int32_t index) override;
  ZBitmap* GetStdBitmap(int32_t index) override;
  ZFont* GetStdFont(int32_t index) override;
  ZColor GetStdColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetStdMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetState() override;
  void SetState(uint8_t state) override;

  // The style's colorize value for the control when its colorize applies, else 0.
  uint8_t colorize = 0;

private:
  void TakeTextShadow();

  ZControl* control_;
  uint8_t state_ = 0;
  ZStyle* style_ = nullptr;
};
