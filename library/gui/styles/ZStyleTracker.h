// ZStyleTracker.h
//
// The look of sliders, vertical sliders and progress bars: the track ("image"), the
// selected part of the track ("selector"), an optional value button beside the track
// ("valuebutton") and an optional pointer ("pointer"), with the borders that place them.
//
//   tracker.Clear();
//   tracker.Load(*root.GetOrAddSubItem("tracker"), style);
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZRect.h"
#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

class ZStyleTracker {
public:
  // A position that stands for no value.
  static constexpr double kNone = 1.7e308;

  struct Geometry {
    ZRect track;
    int32_t pointerWidth = 0;
    int32_t pointerHeight = 0;
    ZRect valueButton;
    // The track's pixels for the values 0 and 1.
    int32_t start = 0;
    int32_t end = 0;
  };

  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);
  // The track, pointer size, value button and value range on a rectangle.
  Geometry Layout(const ZRect& rect, bool withValueButton, const ZStyle& style) const;
  // Paints a tracker for the positions a and b (kNone for none); true when the control
  // still paints its own content.
  bool Paint(ZControl* control, ZDrawer& drawer, double a, double b, const ZRect& rect, uint8_t flags,
             bool withValueButton, const ZStyle& style);

  uint8_t vertical = 0;
  ZStyleElement image;
  ZStyleElement selector;
  ZStyleElement valueButton;
  ZStyleElement pointer;
  int32_t selectorOverlay = 0;
  int32_t borderSize = 0;
  int32_t valueBorderSize = 0;
  int32_t resizePointerX = 1;
  int32_t resizePointerY = 1;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
};

// A value button's least width (60 design pixels, scaled) on its first picture and its
// rectangle; shared by the tracker and knob templates.
void WidenValueButton(ZStyleElement& button, ZStyle& style);
