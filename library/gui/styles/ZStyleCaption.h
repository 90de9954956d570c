// ZStyleCaption.h
//
// One caption bar of a control section (small, normal or large): its element in seven
// states, its heights and content borders in screen pixels, and the text rules the caption
// painter reads (black-or-white text, font, text offset, centring).
//
//   caption.Load(*section.GetOrAddSubItem("normalcaption"), style, oversampling);
//   int32_t h = caption.captionHeight + caption.topBorder;
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

class ZStyleCaption : public ZStyleCaptionLook {
public:
  // oversampling: the section background's first layer's (1 when none).
  void Load(ZXMLNode& node, ZStyle& style, int32_t oversampling);
  void ApplyStateInversion(ZControl* panel, uint8_t state) const override;

  ZStyleElement element;
  int32_t captionHeight = 0;
  int32_t topBorder = 0;
  int32_t imageHeight = 0;
  int32_t contentTopBorder = 0;
  int32_t contentBottomBorder = 0;
  int32_t contentLeftBorder = 0;
  int32_t contentRightBorder = 0;
  uint8_t backgroundUnderCaption = 0;
  uint8_t paintHighCaption = 1;
  // The style the caption belongs to (for the automatic inversion rule).
  ZStyle* style = nullptr;
};
