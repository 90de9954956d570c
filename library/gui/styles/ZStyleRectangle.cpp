/*
 * Reads the settings of a rectangle from a node, with a second rectangle supplying the value of
 * every attribute the node leaves out. Load does the whole job and calls the three name readers
 * for gradient, corners and inversion. Those readers turn a name into its position in a fixed
 * list, and an unknown name into a set default. Colours pass through the style's inversion only
 * when the node itself gives them.
 */
#include "library/gui/styles/ZStyleRectangle.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/drawer/ZBlendOpNames.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"

#include <algorithm>

namespace {

// Keeps two cases apart: a missing attribute returns `fallback`, the inherited value, while a name
// that is not in the list returns `otherwise`.
template <int N>
int32_t ReadName(ZXMLNode& node, const char* key, ZStringSwitch<N>& names, int32_t fallback, int32_t otherwise) {
  if (!node.HasAttribute(key)) return fallback;
  const int32_t found = names.Find(node.GetCachedAttribute().ToString());
  return found < 0 ? otherwise : found;
}

// A colour attribute: missing or empty keeps fallback; `given` tells whether the node had it.
ZColor ReadColor(ZXMLNode& node, const char* key, ZColor fallback, bool& given) {
  ZString text;
  node.GetAttributeString(text, key, ZString());
  given = !text.IsEmpty();
  return given ? ZColor::FromString(text) : fallback;
}

} // namespace

// The result is the position in the list, so reordering the names changes their meaning for
// whoever uses the number. "Horizontal" gives 4, and an unknown name gives 2, "Vertical double".
int32_t ZStyleRectangle::ReadGradientType(ZXMLNode& node, int32_t fallback) {
  static const char* const kNames[] = {"Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
                                       "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"};
  static ZStringSwitch<8> names(kNames);
  return ReadName(node, "gradienttype", names, fallback, 2);
}

// "Triangle" gives 9, and an unknown name counts as 1, "Round", not as "Normal".
int32_t ZStyleRectangle::ReadCornerType(ZXMLNode& node, int32_t fallback) {
  static const char* const kNames[] = {"Normal",          "Round",          "Round exterior", "Round left line",
                                       "Round right line", "Round left & right line", "Round top line",
                                       "Round bottom line", "Round top & bottom line", "Triangle", "Triangle exterior"};
  static ZStringSwitch<11> names(kNames);
  return ReadName(node, "cornertype", names, fallback, 1);
}

// An unknown name gives 3, "Automatic".
int32_t ZStyleRectangle::ReadInversionMode(ZXMLNode& node, int32_t fallback) {
  static const char* const kNames[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
  static ZStringSwitch<4> names(kNames);
  return ReadName(node, "inversion", names, fallback, 3);
}

void ZStyleRectangle::Load(ZStyleRectangle& t, ZXMLNode& node, const ZStyle& style, const ZStyleRectangle& d) {
  // Copied first: `d` may be `t` itself.
  const ZStyleRectangle defaults = d;
  t.width = ZStyleAttributes::Int(node, "width", defaults.width);
  t.height = ZStyleAttributes::Int(node, "height", defaults.height);
  t.minimalSizeByCorners = uint8_t(ZStyleAttributes::Int(node, "minimalsizebycorners", defaults.minimalSizeByCorners));
  t.cornerSize = ZStyleAttributes::Int(node, "cornersize", defaults.cornerSize);
  t.lineWidth = ZStyleAttributes::Int(node, "linewidth", defaults.lineWidth);
  ZString op;
  node.GetAttributeString(op, "op", ZString());
  t.op = ZReadBlendOp(op, defaults.op);
  // Only the low byte is kept, so an alpha of 256 ends as 0.
  t.alpha = uint8_t(ZStyleAttributes::Int(node, "alpha", defaults.alpha));
  bool fillGiven = false, lineGiven = false;
  t.color = ReadColor(node, "color", defaults.color, fillGiven);
  t.rectangleColor = ReadColor(node, "rectanglecolor", defaults.rectangleColor, lineGiven);
  if (style.InvertColors) {
    // An inherited colour is left as the defaults hold it. Inverting it again at each level would
    // flip it back and forth: (200, 100, 50) becomes (55, 27, 13), and a second pass gives (200,
    // 98, 47).
    if (fillGiven) t.color = ZStyle::InvertValue(t.color);
    if (lineGiven) t.rectangleColor = ZStyle::InvertValue(t.rectangleColor);
  }
  t.borderX = ZStyleAttributes::Int(node, "rectangleborderx", defaults.borderX);
  t.borderY = ZStyleAttributes::Int(node, "rectanglebordery", defaults.borderY);
  t.offsetX = ZStyleAttributes::Int(node, "rectangleofsx", defaults.offsetX);
  t.offsetY = ZStyleAttributes::Int(node, "rectangleofsy", defaults.offsetY);
  t.gradient = ZStyleAttributes::Int(node, "gradient", defaults.gradient);
  t.gradientType = ReadGradientType(node, defaults.gradientType);
  t.cornerType = ReadCornerType(node, defaults.cornerType);
  t.inversion = ReadInversionMode(node, defaults.inversion);
}
