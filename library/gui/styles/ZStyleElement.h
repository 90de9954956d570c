// ZStyleElement.h
//
// One paintable part of a control in seven states (normal, focused, highlighted, focused
// and highlighted, clicked, clicked and highlighted, disabled), each state with its alpha,
// and the element's content borders, content offset, default layout borders and the
// invert-when-clicked switch. Attributes on the element node are the defaults of all its
// states; a state node overrides them for itself.
//
//   element.Load(*section.GetOrAddSubItem("image"), style, 0);
//   element.PaintForState(control, drawer, 0, 0, w - 1, h - 1, state, true);
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyleElementState.h"

#include <cstdint>

class ZStyleElement {
public:
  enum : int32_t { kNormal, kFocused, kHighlighted, kFocusedHighlighted, kClicked, kClickedHighlighted, kDisabled };
  static constexpr int32_t kStateCount = 7;

  ZStyleElement();

  // mode: 0 oversampled layers reduced, 1 every layer scaled, -1 no layer resampled.
  void Load(ZXMLNode& node, ZStyle& style, int32_t mode);
  // Every state loses its layers; borders, offsets, layout borders and invertclicked 0.
  void Clear();
  // A copy with deep-copied layers.
  void CopyFrom(const ZStyleElement& other);
  // A quarter turn: pictures turned clockwise, horizontal and vertical sizes swapped.
  void Transpose();
  // The state (and alpha) the control state flags choose (1 enabled, 2 focused, 4
  // highlighted, 8 clicked).
  int32_t ChooseState(uint8_t flags) const;
  uint8_t ChooseAlpha(uint8_t flags) const;
  void PaintForState(ZControl* control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t flags,
                     bool resizable);
  ZStyleElementState& Normal() { return states[kNormal]; }
  const ZStyleElementState& Normal() const { return states[kNormal]; }

  ZStyleElementState states[kStateCount];
  uint8_t alphas[kStateCount] = {255, 255, 255, 255, 255, 255, 255};
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  int32_t defLayoutBorderX = 0;
  int32_t defLayoutBorderY = 0;
  uint8_t invertClicked = 0;
};
