// ZValueColorizeAmounts.h
//
// The colorize and alpha amounts a value control keeps for its two indicators (primary
// and secondary); a negative amount stands for the style's metric ("ValueButtonColorize",
// "ValueButtonAlpha"). Value controls derive from it; the style finds it on the control it
// colourises.
//
//   class ZValueButton : public ZControl, public ZValueColorizeAmounts { ... };
//   style->ColorizeValue(colour, button);
//
// Plain data.
#pragma once

#include <cstdint>

struct ZValueColorizeAmounts {
  virtual ~ZValueColorizeAmounts() = default;

  int16_t colorizeAmount = -1;
  int16_t alphaAmount = -1;
  int16_t altColorizeAmount = -1;
  int16_t altAlphaAmount = -1;
};
