// The style font set: the eight fonts of a definition's "fonts" element, each from its
// face elements, else a font file among the resources, else the default face and its
// fallbacks down to whatever face the system has.
#include "library/core/string/ZException.h"
#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/fonts/ZFontFace.h"
#include "library/gui/fonts/ZSystemFontList.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Tried in this order once Roboto has failed, with the same size, bold and italic.
const char* const kFallbackFaces[3] = {"D-Din", "Arial", "Tahoma"};

// Sizes beyond this are no text anyone reads; they only cost the glyph renderer.
constexpr float kLargestFontSize = 2048.0f;

int32_t TruncatedSize(float v) {
  // The negated comparison also catches NaN, which ends as +2048. Converting NaN or an oversized
  // float to int32_t would be undefined. Sizes in range lose their fraction: 12.9 becomes 12.
  if (!(std::fabs(v) <= kLargestFontSize)) return v < 0 ? -int32_t(kLargestFontSize) : int32_t(kLargestFontSize);
  return int32_t(v);
}

// A request for a face with the bold and italic of a font or face element.
ZFontDescription Describe(const ZString& name, ZXMLNode& node, float width, float height) {
  // Bold and italic come from the given node alone, so a face without them is requested regular
  // and upright even under a bold font element.
  ZFontDescription d;
  d.FaceName = name;
  d.Italic = ZStyleAttributes::Flag(node, "italic", false);
  d.Bold = ZStyleAttributes::Flag(node, "bold", false);
  d.AcceptOtherStyle = true;
  d.Height = height;
  d.Width = width;
  return d;
}

// Turns a ZException into false so that the caller can go on to its next candidate; other
// exceptions pass through.
bool TrySet(ZFont& font, const ZFontDescription& description) {
  try {
    font.Set(description);
    return true;
  } catch (const ZException&) {
    return false;
  }
}

} // namespace

int32_t ZStyle::ReadFontIndex(ZXMLNode& node, const char* key, int32_t fallback) {
  static ZStringSwitch<kFontCount> names(kStyleFontNames);
  if (!node.HasAttribute(key)) return fallback;
  // A missing attribute gives the fallback, but an unknown name, for which Find is negative, gives
  // font 0.
  return std::max(0, names.Find(node.GetCachedAttribute().ToString()));
}

// Without a height both outputs keep their values, even if a width is given. A width that is
// missing, below 1 or NaN becomes the height: height 10 with factor 3 gives 30 by 30 before
// scaling. Each cached attribute must be read before the next HasAttribute call replaces it.
void ZStyle::ReadFontSize(ZXMLNode& element, float factor, float& width, float& height) {
  if (!element.HasAttribute("height")) return;
  const float h = element.GetCachedAttribute().GetFloat() * factor;
  float w = (element.HasAttribute("width") ? element.GetCachedAttribute().GetFloat() : 0.0f) * factor;
  if (!(w >= 1.0f)) w = h;
  width = float(ScaleX(TruncatedSize(w)));
  height = float(ScaleY(TruncatedSize(h)));
}

void ZStyle::LoadFonts(ZXMLNode& fonts) {
  for (int32_t i = 0; i < kFontCount; ++i) LoadFont(i, fonts);
}

void ZStyle::LoadFont(int32_t index, ZXMLNode& fonts) {
  ZFont& font = Fonts[index];
  // 1.
  ZXMLNode* element = nullptr;
  float factor = 1.0f;
  // The last font may be absent from a definition. It then borrows large3 at three times the size,
  // so height 20 counts as 60.
  if (index == 7) element = fonts.FindSubItem("large4");
  if (!element) {
    element = fonts.GetRequiredSubItem(index == 7 ? "large3" : kStyleFontNames[index]);
    if (index == 7) factor = 3.0f;
  }
  // 2.
  float width = 0.0f, height = 12.0f;
  ReadFontSize(*element, factor, width, height);
  // 3.
  ZXMLNode* firstFace = nullptr;
  bool loaded = false;
  ZXMLSubItemIterator faces;
  faces.Start(element, "face");
  while (!loaded && faces.Next()) {
    ZXMLNode& face = *faces.Current();
    ZString name;
    face.GetAttributeString(name, "name", ZString());
    if (name.IsEmpty()) continue;
    if (!firstFace) firstFace = &face;
    // The size variables are shared by the whole loop, so a face without a height uses the size
    // left by an earlier face, even one that failed to load.
    ReadFontSize(face, factor, width, height);
    loaded = TrySet(font, Describe(name, face, width, height));
  }
  // 4.
  if (!loaded && element->HasAttribute("id")) {
    // A missing resource and an unreadable font file both end in the empty handler and lead on to
    // the default faces.
    try {
      const ZString id = element->GetCachedAttribute().ToString();
      const bool italic = ZStyleAttributes::Flag(*element, "italic", false);
      const bool bold = ZStyleAttributes::Flag(*element, "bold", false);
      ZResourceEntry& entry = GetResources().GetResource(id);
      font.LoadFromStream(entry.GetMemoryStream(), bold, italic, height, width);
      loaded = true;
    } catch (const ZException&) {
    }
  }
  // 5, 6.
  if (!loaded) {
    ZXMLNode plain;
    // The first named face supplies size and style for the fallbacks. With no such face, the empty
    // node leaves the size alone and asks for neither bold nor italic.
    ZXMLNode& node = firstFace ? *firstFace : plain;
    ReadFontSize(node, factor, width, height);
    ZFontDescription d = Describe(ZString("Roboto"), node, width, height);
    loaded = TrySet(font, d);
    for (int32_t f = 0; !loaded && f < 3; ++f) {
      d.FaceName = ZString(kFallbackFaces[f]);
      loaded = TrySet(font, d);
    }
    if (!loaded) {
      ZFont::ScanSystemFontsOnce();
      ZSystemFontList& installed = ZFont::GetInstalledFonts();
      if (installed.Count() == 0) throw ZException("No fonts are available on the system.");
      font.Clear();
      // The last resort takes the first installed font, whatever it is, with the size but without
      // bold or italic.
      font.Face = ZFontFace::Acquire(installed[0], height, width);
    }
  }
  // 7.
  const float spacing = element->HasAttribute("spacebetweenchars") ? element->GetCachedAttribute().GetFloat() : 0.0f;
  // Spacing is stored in 64ths, so 0.5 becomes 32. The clamp keeps the integer conversion in
  // range, and NaN, which passes through the clamp, is turned into 0 on the next line.
  const float units = std::clamp(spacing * 64.0f, -1e6f, 1e6f);
  font.Spacing = std::isfinite(units) ? int32_t(std::nearbyint(units)) : 0;
  font.VerticalShift = ZStyleAttributes::Int(*element, "verticalshift", 0);
  font.VerticalSpace = ZStyleAttributes::Int(*element, "verticalspace", 0);
}
