// ZFontDescription.h
//
// What a font asks for: a face name as the installed-font list shows it (a family name,
// possibly with a style word: "Roboto Medium"), the style, and the size. Height and width
// follow ZFontFace::SetSize: a negative height is a pixel size, a positive one a point
// size at 72 dpi (one point one pixel); a width of 0 gives glyphs as wide as high, a
// negative width makes both values pixel sizes.
//
//   ZFontDescription d;
//   d.FaceName = "Roboto";
//   d.Height = -12;            // 12 pixels per em
//   font.Set(d);
#pragma once

#include "library/core/string/ZString.h"

struct ZFontDescription {
  ZString FaceName;
  bool Bold = false;
  bool Italic = false;
  // When the family is installed without the asked style: take its first face and
  // synthesise the style instead of failing.
  bool AcceptOtherStyle = true;
  double Height = 0;
  double Width = 0;

  // The same request: equal styles and style acceptance, sizes within 1e-10, face names
  // equal without regard to case and accents.
  bool SameAs(const ZFontDescription& other) const;
};
