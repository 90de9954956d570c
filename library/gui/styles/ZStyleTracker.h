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

#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

class ZStyleTracker {
public:
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);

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
