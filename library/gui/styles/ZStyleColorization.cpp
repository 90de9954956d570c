/*
 * Reads how strongly and by which algorithm an element is recoloured, then tints colours by the
 * style's main colours. Load builds each attribute name from a prefix and takes absent main-colour
 * weights, switches and algorithm from the defaults. ApplyMainColors works only from those loaded
 * fields and the style's colours, so attributes count only once Load has run.
 */
#include "library/gui/styles/ZStyleColorization.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"

#include <algorithm>

namespace {

ZString Key(const ZString& prefix, const char* name, int32_t index = -1) {
  ZString key(prefix);
  key.Append(ZString(name));
  if (index >= 0) {
    ZString digit;
    digit.FromInt64(index);
    key.Append(digit);
  }
  return key;
}

} // namespace

int32_t ZStyleColorization::ReadAlgorithm(ZXMLNode& node, const ZString& key, int32_t fallback) {
  static const char* const kNames[] = {"Full brightness", "Linear brightness", "Brightness only saturated"};
  static ZStringSwitch<3> names(kNames);
  // GetCachedAttribute refers to the attribute this lookup found, so no other lookup on the node
  // may come between the two calls.
  if (!node.HasAttribute(key)) return fallback;
  return std::max(0, names.Find(node.GetCachedAttribute().ToString()));
}

void ZStyleColorization::Load(ZXMLNode& node, const ZStyle&, const ZStyleColorization& defaults,
                              const ZString& prefix) {
  for (int32_t i = 0; i < 5; ++i) {
    toMain[i] = uint8_t(ZStyleAttributes::Int(node, Key(prefix, "changecolortomain", i), defaults.toMain[i]));
    rectToMain[i] = uint8_t(ZStyleAttributes::Int(node, Key(prefix, "changerectcolortomain", i), defaults.rectToMain[i]));
  }
  // Missing strengths follow the strongest of the first four main colours.
  const ZString by = Key(prefix, "changecolorbycolorize");
  // Weights 0, 40, 200, 0, 255 give 200: the fifth is left out. The loop above must have filled
  // the array first.
  byColorize = node.HasAttribute(by) ? node.GetCachedAttribute().GetInt32() : *std::max_element(toMain, toMain + 4);
  const ZString rectBy = Key(prefix, "changerectcolorbycolorize");
  rectByColorize =
      node.HasAttribute(rectBy) ? node.GetCachedAttribute().GetInt32() : *std::max_element(rectToMain, rectToMain + 4);
  withSaturation = colorizeWithSaturation =
      ZStyleAttributes::Flag(node, Key(prefix, "colorizewithsaturation"), defaults.withSaturation != 0);
  // A non-zero value flips the switch for the control's own colorize colour only; the main colours
  // keep withSaturation.
  if (ZStyleAttributes::Int(node, Key(prefix, "colorizewithsaturation2"), 0) != 0)
    colorizeWithSaturation = !colorizeWithSaturation;
  withBrightness = ZStyleAttributes::Flag(node, Key(prefix, "colorizewithbrightness"), defaults.withBrightness != 0);
  algorithm = ReadAlgorithm(node, Key(prefix, "colorizationalgorithm"), defaults.algorithm);
}

ZColor ZStyleColorization::ApplyMainColors(ZColor c, const ZStyle& style, bool rectangle) const {
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t w = rectangle ? rectToMain[i] : toMain[i];
    if (w == 0) continue;
    ZColor main = style.MainColors[i];
    // Weight 128 on an opaque main colour gives 128 * 256 >> 8 = 128; the added 1 lets weight 255
    // keep alpha 255.
    main.alpha = uint8_t((w * (main.alpha + 1)) >> 8);
    c.Colorize(ZColorizeParams{main, withSaturation != 0, withBrightness != 0, algorithm});
  }
  return c;
}
