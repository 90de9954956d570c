// ZTemplateKnob.h
//
// The skinned knob: a value control drawn from pictures named on its element. The frame
// picture is a vertical strip of equal frames chosen (or cross-faded) by the value; an arc
// picture is swept from the value's origin to its position, a rotated picture turns with
// the value, a highlight picture shows the span between origin and value, and filler
// positions clip the knob so that it is revealed as the value grows. The value text may
// be drawn inside, optionally only while dragging.
//
//   ZTemplateKnob knob(parent, "Gain", &value);
//   knob.LoadTemplate(element, &pictures);   // throws "Height not available." and the like
//   knob.scaleX = knob.scaleY = 2.0;          // the editor's scale
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZValueControl.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/gui/templates/ZFontTemplate.h"
#include "library/gui/templates/ZTemplateValues.h"

#include <cstdint>

class ZControlParameterText;

class ZTemplateKnob : public ZValueControl {
public:
  // Longest list a template gives (filler positions, switch items, frames without a
  // picture).
  static constexpr int32_t kMaxListItems = 256;

  ZTemplateKnob(ZControl* parent, const ZString& id, ZValueBase* value);

  bool PaintBackground(ZControlDrawer& drawer) override;
  // The end of a drag (the value control's end-of-drag operation): repaints the window,
  // so that a text shown only while dragging goes.
  void CancelDrag() override;
  virtual void LoadTemplate(ZXMLNode& element, ZPictureMap* pictures);

  // The position 0..1 that painting shows: the stepped value, or the pressed state for
  // an on/off knob or one without a value.
  double GetPosition() const;
  // The layer's set and alpha: its pictures when enabled, the disabled ones at 255 when
  // there are some, else its pictures at the disabled alpha.
  ZImageSet& ChooseSet(ZImageSet& normal, ZImageSet& disabled, uint8_t& alpha) const;

  ZFontTemplate fontTemplate;
  ZControlParameterText* boundParameter = nullptr;
  ZValueControl* followed = nullptr;
  ZColorAdjustSettings colorize;
  ZImageSet frames, framesDisabled;
  ZImageSet arc, arcDisabled;
  ZImageSet rotated, rotatedDisabled;
  ZImageSet highlight, highlightDisabled;
  uint8_t bitmapAlpha = 255;
  double baseAngle = 0.0;
  int32_t frameCount = 2;
  int32_t frameHeight = 0;
  bool proportionalFrameCount = true;
  bool squareFrames = false;
  bool blend = false;
  bool fillerInverted = false;
  bool alwaysShowArc = false;
  ZInlineArray<int32_t, 4> fillerX, fillerY;
  ZPoint corner;
  bool onOff = false;
  double scaleX = 1.0, scaleY = 1.0;
  bool unitsInside = false;
  bool unitsOnlyWhileDragging = false;
  uint8_t unitsDepth = 255;
  ZColor unitsColor{255, 255, 255, 255};
  ZColor unitsBackground{255, 255, 255, 255};
  ZPoint unitsBorder;

private:
  void ReadFrames(ZXMLNode& element);
  void ReadFillers(ZXMLNode& element);
  void PaintFrames(ZDrawer& d, int32_t w, int32_t h, double p, bool enabled);
  void PaintUnits(ZDrawer& d, int32_t w, int32_t h, bool enabled);
  // The reference picture of the frame computation: the largest frame, rotated, arc or
  // highlight picture, in that order; false when all are empty.
  bool ReferenceSize(ZPoint& size);
};
