// ZStyleKnob.h
//
// The look of knobs and rotators: the knob picture ("image", usually a strip of frames),
// a picture for values centred on zero ("imagecenter"), a pointer ("selector"), a value
// arc ("imagearc"), a background ("imagebackground") and a value button ("valuebutton"),
// with the pointer circle's geometry, the switches of the parts and the fonts and colours
// of the knob's name and value texts. The pictures' states point at the knob's value and
// arc start, which the painter sets before each paint.
//
//   knob.Clear();
//   knob.Load(*root.GetOrAddSubItem("knob"), style, false);
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyleColorization.h"
#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

class ZControl;
class ZDrawer;

class ZStyleKnob {
public:
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style, bool rotator);
  // Paints a knob or rotator control (its ZStyleKnobFacet gives value and texts): value
  // button, background, picture, arc, pointer, then its name and value texts.
  void Paint(ZStyle& style, ZDrawer& drawer, ZControl* control, uint8_t flags);
  // Grows width and height by the control's name (in the label font, upper-cased as the
  // painter shows it) and its value text (in the value font): the wider of the two lines,
  // and the taller box in which a line, vertically centred, keeps its descenders. The value
  // text counts whatever the full-value-text flag says, so a knob sized by it never cuts
  // its value off.
  void GrowTextSize(ZStyle& style, ZControl* control, int32_t& width, int32_t& height);
  // The side of the painted knob square for a picture of this section (0 without one).
  int32_t KnobSide(const ZStyle& style) const;
  // The layers of one state back at their design size (oversampling divided out).
  static void NormalizeOversampling(ZStyleElementState& state);

  uint8_t enabled = 0;
  ZStyleElement image;
  ZStyleElement imageCenter;
  ZStyleElement pointer;
  ZStyleElement imageArc;
  ZStyleElement imageBackground;
  ZStyleElement valueButton;
  double baseAngle = 0.7853981633974483;
  double pointerRatio = 0.5;
  int32_t valueButtonOffsetX = 0;
  int32_t valueButtonOffsetY = 0;
  uint8_t hasCenter = 0;
  uint8_t hasArc = 0;
  uint8_t hasBackground = 0;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
  uint8_t enableMultiImage = 0;
  uint8_t centerText = 1;
  uint8_t upperCaseName = 1;
  double value = 0;
  double arcStart = 0;
  int32_t labelFont = 1;
  int32_t valueFont = 0;
  ZStyleColorization labelColorization;
  ZStyleColorization valueColorization;
  uint8_t valueAlpha = 255;
  int32_t valueLightness = 0;
};
