// ZStyleControlSection.h
//
// The look of a container (window, panel, control, display, editor, edit field, menu): its
// background element (child "image") and three caption bars ("smallcaption",
// "normalcaption", "largecaption") for the caption types 1 to 3.
//
//   section.Clear();
//   section.Load(*root.GetOrAddSubItem("panel"), style);
//   const ZStyleCaption* c = section.Caption(2);
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyleCaption.h"
#include "library/gui/styles/ZStyleElement.h"

#include <cstdint>

class ZStyleControlSection {
public:
  void Clear();
  void Load(ZXMLNode& node, ZStyle& style);
  // The container into the inclusive rectangle (its own coordinates) for the state flags:
  // the background and, for caption types 1 to 3, the caption bar and its text.
  void Paint(ZControl* control, ZDrawer& drawer, ZStyle& style, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             uint8_t flags);
  // The caption bar of a caption type 1 to 3, null for any other.
  ZStyleCaption* Caption(int32_t captionType) {
    return captionType >= 1 && captionType <= 3 ? &captions[captionType - 1] : nullptr;
  }

  ZStyleElement background;
  ZStyleCaption captions[3];
};
