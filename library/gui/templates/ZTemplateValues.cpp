/*
 * Turns the attribute texts of a template element into pairs, colours, numbers, flags and
 * pictures. The optional readers first ask the node for the attribute and then take the value it
 * has just cached, so the lookup and the read must stay together. Missing attributes give the
 * fallback, while present but empty ones are parsed like other text.
 */
#include "library/gui/templates/ZTemplateValues.h"

#include "library/core/string/ZFormatter.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZImageSet.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "library/io/xml/ZXMLNode.h"

#include <cmath>

ZPoint ZTemplateValues::ParsePair(const ZString& text) {
  ZPoint pair;
  ZFormatScanner comma("{0},{1}", text);
  comma.GetInt32(pair.x);
  comma.GetInt32(pair.y);
  // Two placeholders mean the comma form matched, even if a number in it did not read: "120, 40"
  // gives (120, 0). Otherwise the semicolon scan writes over the same pair, so "120" keeps its 0
  // for y.
  if (comma.GetPlaceholderCount() >= 2) return pair;
  ZFormatScanner semicolon("{0};{1}", text);
  semicolon.GetInt32(pair.x);
  semicolon.GetInt32(pair.y);
  return pair;
}

bool ZTemplateValues::HasAttribute(ZXMLNode& node, const ZHashedString& name) { return node.HasAttribute(name); }

ZString ZTemplateValues::GetText(ZXMLNode& node, const ZHashedString& name) {
  ZString text;
  if (node.HasAttribute(name)) text.AssignFromVariant(node.GetCachedAttribute());
  return text;
}

ZPoint ZTemplateValues::GetPair(ZXMLNode& node, const ZHashedString& name, ZPoint fallback) {
  if (!node.HasAttribute(name)) return fallback;
  return ParsePair(GetText(node, name));
}

ZPoint ZTemplateValues::GetRequiredPair(ZXMLNode& node, const ZHashedString& name) {
  ZString text;
  text.AssignFromVariant(node.GetRequiredAttribute(name));
  return ParsePair(text);
}

ZColor ZTemplateValues::GetColor(ZXMLNode& node, const ZHashedString& name, ZColor fallback) {
  if (!node.HasAttribute(name)) return fallback;
  return ZColor::FromString(GetText(node, name));
}

int32_t ZTemplateValues::GetInt(ZXMLNode& node, const ZHashedString& name, int32_t fallback) {
  return node.HasAttribute(name) ? node.GetCachedAttribute().GetInt32() : fallback;
}

double ZTemplateValues::GetDouble(ZXMLNode& node, const ZHashedString& name, double fallback) {
  return node.HasAttribute(name) ? node.GetCachedAttribute().GetDouble() : fallback;
}

bool ZTemplateValues::GetTextFlag(ZXMLNode& node, const ZHashedString& name) {
  const ZString text = GetText(node, name);
  // Only the first character counts, so "false" is true and "00" is false.
  return !text.IsEmpty() && text[0] != u'0';
}

int32_t ZTemplateValues::ParseLeadingInt(const ZString& text) {
  int32_t i = 0;
  bool negative = false;
  if (text.GetLength() > 0 && text[0] == u'-') {
    negative = true;
    i = 1;
  }
  // Unsigned, so that too many digits wrap round instead of overflowing a signed integer, which is
  // undefined.
  uint32_t value = 0;
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10u + uint32_t(text[i] - u'0');
  return int32_t(negative ? 0u - value : value);
}

ZString ZTemplateValues::PairText(ZPoint pair) {
  return Format("{0.6},{1.6}").Arg(int64_t(pair.x)).Arg(int64_t(pair.y)).GetResult();
}

int32_t ZTemplateValues::Round(double x) {
  // NaN and the infinities become 0; they do not reach the limits below.
  if (!std::isfinite(x)) return 0;
  const double r = std::nearbyint(x);
  // The limits are tested before the cast, since converting a double outside the int32 range is
  // undefined.
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return int32_t(r);
}

void ZTemplateValues::LoadPictures(ZImageSet& set, ZXMLNode& node, const ZHashedString& name, ZPictureMap* pictures,
                                   const ZColorAdjustSettings* adjustment) {
  const ZString picture = GetText(node, name);
  if (picture.IsEmpty() || !pictures) return;
  ZPictureRequest request{picture, pictures, adjustment, nullptr};
  set.LoadWithVariants(request);
}

void ZTemplateValues::LoadColorize(ZColorAdjustSettings& settings, ZXMLNode& node) {
  settings.Store(ZXMLStoreContext{0, &node});
}

ZPoint ZTemplateValues::LargestSize(ZImageSet& set) {
  if (set.Count() == 0) return ZPoint();
  // Relies on the set keeping its largest variant last; no sizes are compared.
  ZPicture* largest = set[set.Count() - 1];
  return ZPoint(largest->Bitmap.Width, largest->Bitmap.Height);
}
