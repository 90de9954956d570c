// ZFontTemplate.h
//
// How a skinned control draws its text: face, size, style, colour, alignment, offset,
// disabled alpha and the text transformations (upper case, units or decimals removed,
// chosen characters made line breaks), read from the control's element and from an
// optional shared font element (a "fonttemplate" N names the sibling "font" + N, which
// gives every key the element lacks).
//
//   ZFontTemplate font;
//   font.Load(element);
//   font.PrepareFont(scaleX, scaleY);                    // the face, loaded on a scale change
//   font.DrawText(drawer, control, text, scaleX, scaleY);
//
// GUI thread; a plain record embedded in each control.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"
#include "library/gui/fonts/ZFont.h"
#include "library/gui/graphics/ZPoint.h"
#include "library/gui/graphics/ZRect.h"

#include <cstdint>
#include <memory>

class ZControl;
class ZDrawer;
class ZXMLNode;

class ZFontTemplate {
public:
  static constexpr uint8_t kDefaultDisabledAlpha = 30;

  // Reads every member from the element and its font element; missing keys take the
  // defaults (a second Load keeps nothing of the first).
  void Load(ZXMLNode& element);
  // The node's "disabledalpha", else its parent's, else 30.
  static int32_t ReadDisabledAlpha(ZXMLNode& node);
  // Loads the face when the scale moved by 1e-10 or more, none is loaded or Load ran since
  // (an uninstalled face falls back to "Roboto"; that one's failure passes); the spacings
  // every time.
  void PrepareFont(double scaleX, double scaleY);
  // The text as drawn: " # " as a blank, "^" as a line break, then the flags' changes.
  ZString TransformText(const ZString& text) const;
  // The templates' text rule: prepares the font, scales the colour's alpha when the
  // control is not really enabled and draws the text over the control's paint extent
  // moved by the shift. The text is drawn as given (callers transform it).
  void DrawText(ZDrawer& drawer, const ZControl& control, const ZString& text, double scaleX, double scaleY);
  // The same rule for a value text, which is drawn whole (a deliberate difference from
  // the wrapping of DrawText): where the template's size would break a line of it, or its
  // glyphs would leave the rectangle, it is drawn in the largest whole-pixel size of the
  // same face that fits. Line breaks in the text stay; the text is unchanged.
  void DrawValueText(ZDrawer& drawer, const ZControl& control, const ZString& text, double scaleX, double scaleY);
  // The font a value text is laid out in over the rectangle (after PrepareFont): the
  // template's, or the largest whole-pixel size below it that lays the text out whole,
  // found by bisection (at most 12 layouts). The result for the last text, rectangle and
  // scale is remembered, so repainting them lays nothing out; only the chosen size's face
  // is kept. The font returned stays valid until the next FitFont, Load or PrepareFont.
  ZFont* FitFont(const ZString& text, const ZRect& rect);
  // The largest size a value text is fitted in.
  static constexpr int32_t kLargestFittedPixels = 1024;
  // Whether the text laid out in the rectangle has one line per line of the text (a break
  // ending it starts none) and every glyph inside the rectangle.
  static bool LaysOutWhole(ZFont& font, const ZString& text, const ZRect& rect, uint8_t layout);

  bool spaceIsNewLine = false;
  bool upperCase = false;
  bool removeUnits = false;
  bool removeDecimals = false;
  ZString spaceChars{" "};
  ZString faceName{"Roboto"};
  double height = 20.0;
  double width = 0.0;
  bool bold = false;
  bool italic = false;
  double spaceBetweenChars = 0.0;
  int32_t verticalShift = 0;
  int32_t verticalSpace = 0;
  ZColor color{0, 0, 0, 255};
  uint8_t layout = 9;
  ZPoint shift;
  uint8_t disabledAlpha = kDefaultDisabledAlpha;
  double cachedScaleX = 0.0;
  double cachedScaleY = 0.0;
  ZFont font;
  // Faces asked for (ZFont::Set calls), for tests of the scale cache.
  int32_t faceRequests = 0;
  // Layouts FitFont made to try a size, for tests of the search and its memory.
  int32_t fittingLayouts = 0;

private:
  // A new font of the template's face at a whole-pixel size below the template's.
  std::unique_ptr<ZFont> FontAt(int32_t pixels);
  // Forgets the remembered fit and its face.
  void ForgetFit();

  // Set by Load: the next PrepareFont loads the face of the keys read.
  bool reload_ = false;
  // The last fit: what it was made for, and the chosen size's font (null: the template's).
  bool fitKnown_ = false;
  ZString fitText_;
  ZRect fitRect_;
  double fitScaleX_ = 0.0, fitScaleY_ = 0.0;
  uint8_t fitLayout_ = 0;
  int32_t fitSpacing_ = 0, fitShift_ = 0, fitSpace_ = 0;
  std::unique_ptr<ZFont> fitted_;
};
