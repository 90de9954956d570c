// ZSkinArt.h
//
// The product's skin artwork, drawn with the toolkit's own drawer and the bundled Roboto
// faces: knob strips (a ring, an arc from the origin and a pointer turned 270 degrees
// over the frames), two-state and multi-state switches (a dark off and a lit on state with
// their word), command buttons with their word or arrow, meters, and the panel background
// with framed panels and a label for every control bound to a multiparameter, placed from
// the definition's positions so that no label overlaps a control.
//
//   ZSkinArt art("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
//   ZBitmap knob = art.Draw({"Feed", 98, 4998, 51});
//   ZBitmap panel = art.DrawBackground(2320, 1600, controls, names);
//
// Build-time tool code: throws std::runtime_error on a missing face or a label that
// finds no free place.
#pragma once

#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"

#include <memory>
#include <string>
#include <vector>

class ZSkinArt {
public:
  // One picture of the skin: name, size, the number of states stacked vertically and,
  // for a knob's pictures, the "baseangle" of the knob that shows them (degrees from
  // straight down to the lowest value; a turned picture is drawn at that value).
  struct Picture {
    const char* name;
    int32_t width, height, states;
    double baseAngle = 45.0;
  };
  // One control of the definition as the background sees it: its rectangle in panel
  // pixels (right and bottom inclusive), the multiparameter it is bound to (0-based, -1
  // for none), whether it is an analyzer display, and the picture it shows (a button
  // whose picture carries its name gets no label beside it).
  struct Control {
    ZRect rect;
    int32_t multiParameter = -1;
    bool analyzer = false;
    std::string picture;
  };
  // Where a label went (the background's own record, for checks).
  struct Label {
    int32_t multiParameter;
    ZRect rect;
  };

  explicit ZSkinArt(const std::string& fontFolder);
  ~ZSkinArt();

  ZBitmap Draw(const Picture& picture);
  // `names[i]` is multiparameter i's name.
  ZBitmap DrawBackground(int32_t width, int32_t height, const std::vector<Control>& controls,
                         const std::vector<std::string>& names);
  const std::vector<Label>& PlacedLabels() const { return labels_; }

  // The colour the panels are filled with; pictures drawn over it key it out.
  static constexpr uint32_t kPanel = 0xFF0C1B24u;

private:
  ZFont& Font(int32_t weight, int32_t height);
  void Text(ZBitmap& bitmap, const ZRect& box, const std::string& text, int32_t weight, int32_t height,
            uint32_t argb, uint8_t flags = 0x01 | 0x08 | 0x10);

  std::string folder_;
  struct Face {
    int32_t weight, height;
    std::unique_ptr<ZFont> font;
  };
  std::vector<Face> faces_;
  std::vector<Label> labels_;
};
