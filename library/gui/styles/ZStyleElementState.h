// ZStyleElementState.h
//
// One of the seven states of a style element: its layout block, its rectangle, whether the
// definition gave it, its picture layers (alternatives of different sizes), the natural
// size of its first picture, and the value binding of knobs, trackers and selectors whose
// picture follows a value (a frame of a strip, an arc or a rotation).
//
//   int32_t n = state.Load(node, style, defaults, 0);
//   state.Paint(control, drawer, 0, 0, 99, 29, 255, true);
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyleImageLayer.h"
#include "library/gui/styles/ZStyleLayout.h"
#include "library/gui/styles/ZStyleRectangle.h"

#include <cstdint>

class ZControl;
class ZDrawer;
class ZStyle;

class ZStyleElementState {
public:
  ZStyleElementState() = default;
  ZStyleElementState(const ZStyleElementState& other);
  ZStyleElementState& operator=(const ZStyleElementState& other);

  // Reads the state with `defaults` (the element's own record) and resamples its layers
  // by mode: 0 only oversampled layers, 1 every layer, -1 none. Returns the oversampling
  // last applied (1 when none).
  int32_t Load(ZXMLNode& node, ZStyle& style, const ZStyleElementState& defaults, int32_t mode);
  // After the layers: natural size, rectangle size, main-colour recolouring, present.
  void Finish(ZStyle& style);
  // The rectangle's fill and outline as painted for the control (its colorize colour).
  void GetRectangleColors(ZControl* control, ZColor& fill, ZColor& outline) const;
  // Paints the state into the inclusive rectangle: the picture (fitted, nine-part, a value
  // frame, an arc or rotated), then the rectangle over it.
  void Paint(ZControl* control, ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t alpha,
             bool resizable);
  void ClearLayers() { layers.clear(); }
  // Sets or clears the control's drawn-on-dark bit by the rectangle's inversion mode
  // (automatic: the fill's brightness against the style's limit, the style being the one
  // of the control's window, else `style`); true exactly for "By the parent".
  bool ApplyInversion(ZControl* control, ZStyle* style) const;

  ZStyleLayout layout;
  ZStyleRectangle rect;
  int32_t present = 0;
  ZStyleImageLayerList layers;
  int32_t naturalWidth = 1;
  int32_t naturalHeight = 1;
  // Value binding.
  const double* value = nullptr;
  const double* startValue = nullptr;
  uint8_t arc = 0;
  uint8_t rotation = 0;
  double baseAngle = 0;
};
