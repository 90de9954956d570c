/*
 * Moves the recolouring settings to and from an XML element and derives from them the key and the
 * neutral test that the picture tables use. One Store serves both directions, with the context
 * deciding which, so a key and its default are written in one place. HasAdjustments decides with
 * one small tolerance whether the adjust part counts, and both GetKey and IsNeutral rely on it.
 */
#include "library/gui/pictures/ZColorAdjustSettings.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"

#include <cmath>

namespace {

const char* const kAlgorithms[] = {"Full brightness", "Linear brightness", "Brightness only saturated"};

// The tolerance absorbs rounding noise: a contrast of 1.00000000001 is 1e-11 off and counts as
// unset.
bool IsSet(double value, double fallback) { return std::fabs(value - fallback) >= 1e-10; }

} // namespace

void ZColorAdjustSettings::Store(const ZXMLStoreContext& context) {
  ZXMLNode& node = *context.node;
  context.Store("ColorizeEnable", ColorizeEnable, false);
  if (context.IsSaving()) {
    if (Colorize.GetValue() != kDefaultColorize)
      node.SetAttribute("Colorize", ZVariant::FromString(Colorize.ToString()));
  } else {
    // GetCachedAttribute returns what HasAttribute has just looked up, so no other lookup may come
    // between the two.
    Colorize = node.HasAttribute("Colorize") ? ZColor::FromString(node.GetCachedAttribute().ToString())
                                             : ZColor::FromValue(kDefaultColorize);
  }
  context.Store("ColorizeSaturation", ColorizeSaturation, false);
  context.Store("ColorizeBrightness", ColorizeBrightness, false);
  context.StoreUnlessDefault("AdjustBrightness", AdjustBrightness, 0.0);
  context.StoreUnlessDefault("AdjustContrast", AdjustContrast, 1.0);
  context.StoreUnlessDefault("AdjustSaturation", AdjustSaturation, 0.0);
  context.StoreUnlessDefault("AdjustHue", AdjustHue, 0.0);
  if (context.IsSaving()) {
    // Algorithm 0 is the default and is left out, as is a number outside the table; both load back
    // as 0.
    if (ColorizeAlgorithm >= 1 && ColorizeAlgorithm <= 2) {
      node.SetAttribute("ColorizeAlgorithm", ZVariant::FromString(ZString(kAlgorithms[ColorizeAlgorithm])));
    }
  } else {
    static ZStringSwitch<3> algorithms(kAlgorithms);
    const int32_t found =
        node.HasAttribute("ColorizeAlgorithm") ? algorithms.Find(node.GetCachedAttribute().ToString()) : 0;
    // An unknown name is not found and falls back to the default algorithm.
    ColorizeAlgorithm = found < 0 ? 0 : found;
  }
}

bool ZColorAdjustSettings::HasAdjustments() const {
  return IsSet(AdjustBrightness, 0) || IsSet(AdjustContrast, 1) || IsSet(AdjustSaturation, 0) || IsSet(AdjustHue, 0);
}

// With the switch off nothing else matters. With it on, a transparent colour is still not neutral
// while, say, the contrast is 2.
bool ZColorAdjustSettings::IsNeutral() const { return !ColorizeEnable || (Colorize.alpha == 0 && !HasAdjustments()); }

ZColorizeParams ZColorAdjustSettings::GetColorizeParams() const {
  return ZColorizeParams{Colorize, ColorizeSaturation, ColorizeBrightness, ColorizeAlgorithm};
}

ZString ZColorAdjustSettings::GetKey() const {
  ZString key = Colorize.ToString();
  if (!ColorizeEnable) return key;
  if (HasAdjustments()) {
    // One set value brings in all four, so each keeps its place: brightness 0.1 alone gives
    // 0.1000, 1.0000, 0.0000, 0.0000.
    for (double v : {AdjustBrightness, AdjustContrast, AdjustSaturation, AdjustHue}) key.Append(ZString::Double(v, 4));
  }
  if (ColorizeSaturation || ColorizeBrightness) {
    key.Append(ZString::Int(ColorizeSaturation ? 1 : 0));
    key.Append(ZString::Int(ColorizeBrightness ? 1 : 0));
  }
  if (ColorizeAlgorithm != 0) key.Append(ZString::Int(ColorizeAlgorithm));
  return key;
}
