// Style settings: applied onto the definition root, stored back from the fields, compared,
// colour schemes merged from their presets, and the five main colours read from a node.
#include "library/core/string/ZException.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/styles/ZStyleSettingsPresets.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>

namespace {

ZString MainColorKey(int32_t i) {
  ZString key("MainColor");
  ZString digit;
  digit.FromInt64(i);
  key.Append(digit);
  return key;
}

// An optional "-" and the decimal digits up to the first other character; none give 0.
int32_t LeadingInteger(const ZString& text) {
  // Not a full parse: reading stops at the first character that is not a digit, so "7x" gives 7,
  // and "abc", "-" and an empty text give 0.
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    value = value * 10 + (text.At(i) - u'0');
    // Keeps the running value within 32 bits so that a long digit string cannot overflow the
    // 64-bit sum. The result is the number modulo 2^32: "4294967297" gives 1.
    if (value > 0xFFFFFFFFll) value &= 0xFFFFFFFFll;
  }
  return int32_t(uint32_t(negative ? -value : value));
}

ZVariant Int32Value(int32_t v) {
  ZVariant value;
  value.SetInt32(v);
  return value;
}

} // namespace

// Fills all five entries whatever the node holds. The order matters: the last colour falls back to
// entry 3 with alpha 0, so entry 3 must already be read. With only MainColor3="FF0000" given,
// entry 4 becomes the same red, fully transparent.
void ZStyle::ReadMainColors(ZXMLNode& node, ZColor colors[5]) {
  for (int32_t i = 0; i < 5; ++i) {
    const ZString key = MainColorKey(i);
    if (node.HasAttribute(key)) {
      colors[i] = ZColor::FromString(node.GetCachedAttribute().ToString());
    } else if (i < 4) {
      colors[i] = ZColor(127, 127, 127, 255);
    } else {
      colors[i] = colors[3];
      colors[i].alpha = 0;
    }
  }
}

// Writes to the definition root; of the style's own fields only ColorScheme changes here.
// GetResources throws before anything is touched when no resources are loaded. The node itself may
// be altered, because the scheme step merges into it.
void ZStyle::ApplySettings(ZXMLNode& node) {
  ZXMLNode& definition = GetResources();
  // 1.
  if (node.HasAttribute("Resize"))
    definition.SetAttribute("Resize", node.GetCachedAttribute());
  else
    definition.SetAttribute("Resize", ZVariant::FromString("1"));
  // 2.
  ZString scheme;
  node.GetAttributeString(scheme, "ColorScheme", ZString());
  // Taken before the scheme is merged, so the number is the one the caller gave. A missing
  // attribute gives 0, not the previous scheme.
  ColorScheme = LeadingInteger(scheme);
  // 3.
  ApplyColorScheme(node);
  // 4, 5.
  definition.SetAttribute("InvertColors", Int32Value(ZStyleAttributes::Int(node, "InvertColors", 0)));
  // The switches are read only after the scheme step, so that a merged preset decides them.
  definition.SetAttribute("EnableUpperCase", Int32Value(ZStyleAttributes::Int(node, "EnableUpperCase", 0)));
  // 6.
  for (int32_t i = 0; i < 5; ++i) {
    const ZString key = MainColorKey(i);
    // A colour the node lacks keeps the definition's value, whereas a missing size or switch is
    // reset to 1 or 0.
    if (node.HasAttribute(key)) definition.SetAttribute(key, node.GetCachedAttribute());
  }
}

// Works on the caller's node and does nothing unless SetDefaultColors is non-zero and ColorScheme
// is present. SetDefaultColors stays in the node, so a later call with it merges again.
void ZStyle::ApplyColorScheme(ZXMLNode& node) {
  if (!node.HasAttribute("SetDefaultColors") || node.GetCachedAttribute().GetInt32() == 0) return;
  if (!node.HasAttribute("ColorScheme")) return;
  const int32_t scheme = node.GetCachedAttribute().GetInt32();
  try {
    ZStyleSettingsPresets presets;
    ZString name;
    node.GetAttributeString(name, "Style", ZString());
    presets.SetStyleName(name.IsEmpty() ? ZString("Neon") : name);
    presets.ReloadPresets();
    ZXMLNode preset;
    presets.LoadPresetByIndex(scheme, preset);
    // Values of the preset replace those the node already had under the same key.
    node.Merge(preset);
  } catch (const ZException&) {
    // A missing scheme leaves the style's own colours in place.
    node.RemoveAttribute("InvertColors");
    for (int32_t i = 0; i < 5; ++i) node.RemoveAttribute(MainColorKey(i));
  }
}

void ZStyle::StoreSettings(ZXMLNode& node) {
  // Called only for its exception when no resources are loaded; the values below come from the
  // fields.
  GetResources();
  for (int32_t i = 0; i < 5; ++i) node.SetAttribute(MainColorKey(i), ZVariant::FromString(MainColorsAsSet[i].ToString()));
  ZVariant flag;
  flag.SetBool(InvertColors != 0);
  node.SetAttribute("InvertColors", flag);
  flag.SetBool(EnableUpperCase != 0);
  node.SetAttribute("EnableUpperCase", flag);
  ZVariant resize;
  resize.SetDouble(ResizeFactor);
  node.SetAttribute("Resize", resize);
  if (ColorScheme >= 0) node.SetAttribute("ColorScheme", Int32Value(ColorScheme));
}

// May change the node through the scheme step. The size is compared first, so a size inside a
// preset plays no part, and the scheme number itself is not compared.
bool ZStyle::HasSameSettings(ZXMLNode& node) {
  // 1.
  const double resize = node.HasAttribute("Resize") ? node.GetCachedAttribute().GetDouble() : 1.0;
  // Written as a negated "less than" so that a NaN size counts as different.
  if (!(std::fabs(ResizeFactor - resize) < 1e-10)) return false;
  // 2.
  ApplyColorScheme(node);
  // 3, 4.
  const bool invert = ZStyleAttributes::Flag(node, "InvertColors", false);
  if (invert != (InvertColors != 0)) return false;
  const bool upper = ZStyleAttributes::Flag(node, "EnableUpperCase", false);
  if (upper != (EnableUpperCase != 0)) return false;
  // 5.
  for (int32_t i = 0; i < 5; ++i) {
    const ZString key = MainColorKey(i);
    // A colour the node does not give cannot make the settings differ.
    if (!node.HasAttribute(key)) continue;
    if (!(ZColor::FromString(node.GetCachedAttribute().ToString()) == MainColorsAsSet[i])) return false;
  }
  return true;
}
