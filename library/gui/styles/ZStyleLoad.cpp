// Base style loading: the switches, main colours, scale, metrics, icon set, message
// pictures, fonts, colours, state alphas and text shadow alphas every style shares.
#include "library/core/string/ZException.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/gui/styles/ZStyleIconSets.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Chosen per metric: kNone keeps the number as read, kX sends it through ScaleX and kY through
// ScaleY.
enum MetricScaling : uint8_t { kNone, kX, kY };

// Unscaled values in the index order of kStyleMetricNames and kMetricScaling, so a metric added or
// moved here must move in all three. A default passes through the same scaling as a value from the
// definition.
constexpr int32_t kMetricDefaults[ZStyle::kMetricCount] = {
    4,  2,  2,  0,  1,  8,  1,   0,   14,  8,   14, 8,   12, 12,  0,   4,   4,   0,   16,  16,  48,  48,  6,  6,   3,
    3, 255, 128, 255, 0, 0,  0,  0,  32,  40,  200, 50, 0,   70, 35, 140, 230, 25, 255, 255, 255, 255, 0, 0, 0,
};

constexpr MetricScaling kMetricScaling[ZStyle::kMetricCount] = {
    kX,    kNone, kX,    kNone, kNone, kX,    kX,    kX,    kNone, kNone, kNone, kNone, kNone,
    kNone, kNone, kNone, kNone, kNone, kX,    kY,    kX,    kY,    kY,    kX,    kX,    kX,
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
};

const char* const kMessageBitmapNames[ZStyle::kMessageBitmapCount] = {"yes", "no", "notice", "question",
                                                                      "exclamation"};

// A size factor beyond this would ask for pictures and fonts no screen shows.
constexpr double kLargestResize = 10.0;

uint8_t Largest(ZColor c) { return std::max({c.red, c.green, c.blue}); }

// A dark colour brightened until its largest channel is 255, a light one black.
ZColor ContrastColor(ZColor c) {
  const int32_t m = Largest(c);
  // Black has no largest channel to divide by, so it becomes white here.
  if (m == 0) return ZColor(255, 255, 255, c.alpha);
  // For (40, 20, 10) m is 40 and f is 255, which gives (255, 127, 63). From 128 upwards f is 0 and
  // every channel ends at 0.
  const int32_t f = m < 128 ? 255 : 0;
  auto channel = [m, f](uint8_t v) { return uint8_t(v * f / m); };
  return ZColor(channel(c.red), channel(c.green), channel(c.blue), c.alpha);
}

} // namespace

// Turns the largest channel m into 255 - m and scales the other channels with it, so the hue
// roughly stays. (200, 100, 50) gives (55, 27, 13), with divisions rounding down. A colour whose
// largest channel is 255 becomes black, and black becomes white.
ZColor ZStyle::InvertValue(ZColor c) {
  const int32_t m = Largest(c);
  if (m == 0) return ZColor(255, 255, 255, c.alpha);
  auto channel = [m](uint8_t v) { return uint8_t(v * (255 - m) / m); };
  return ZColor(channel(c.red), channel(c.green), channel(c.blue), c.alpha);
}

// Later steps read what earlier ones store: the main colours feed the text colours, Scale feeds
// the metrics and the icon size, and one metric decides how Colors is filled. An exception from
// the resources or the fonts leaves the steps before it applied.
void ZStyle::LoadStyle(ZWindowsModule* owner) {
  // 1, 2.
  Owner = owner;
  if (!Resources) {
    // Without a built-in or fall-back definition the load ends on the missing resources.
    try {
      LoadDefaultResources();
    } catch (const ZException&) {
    }
  }
  ZXMLNode& root = GetResources();
  // 3 to 7.
  InvertColors = uint8_t(ZStyleAttributes::Int(root, "InvertColors", 0));
  EnableUpperCase = uint8_t(ZStyleAttributes::Int(root, "EnableUpperCase", 0));
  ReadMainColors(root, MainColors);
  // Copied before the inversion below, so this array keeps the colours as the definition gave
  // them.
  for (int32_t i = 0; i < 5; ++i) MainColorsAsSet[i] = MainColors[i];
  if (InvertColors)
    for (ZColor& c : MainColors) c = InvertValue(c);
  // 8 to 10.
  const double display = GetDisplayScale();
  ResizeFactor = root.HasAttribute("Resize") ? root.GetCachedAttribute().GetDouble() : 1.0;
  // The negated comparison also catches NaN. A factor that is too small falls back to 1.0 and not
  // to 0.1, so "0.05" loads at normal size.
  if (!(ResizeFactor >= 0.1)) ResizeFactor = 1.0;
  ResizeFactor = std::min(ResizeFactor, kLargestResize);
  Scale = ResizeFactor * display;
  // 11.
  for (int32_t t = 0; t < 3; ++t) DefaultLayoutBorders[t] = ZPoint();
  // 12 to 14.
  for (int32_t i = 0; i < kMetricCount; ++i) {
    int32_t v = ZStyleAttributes::Int(root, kStyleMetricNames[i], kMetricDefaults[i]);
    if (kMetricScaling[i] == kX) v = ScaleX(v);
    if (kMetricScaling[i] == kY) v = ScaleY(v);
    Metrics[i] = v;
  }
  // Adds only the growth of a two-unit space: nothing at scale 1, and 3 - 2 = 1 at scale 1.5, so
  // the default of 1 becomes 2.
  Metrics[kMetricDefLayoutSpace] += ScaleX(2) - 2;
  if (Metrics[kMetricAutoColorInvertLimit] == 0) Metrics[kMetricAutoColorInvertLimit] = 128;
  // 15, 16.
  const int32_t iconSize = ScaleY(13);
  // The set follows the rounded size: a scale of 1.3 gives 17 and the small set, 1.35 gives 18 and
  // the large one.
  IconSet = iconSize >= 18 ? LargeIconSet : SmallIconSet;
  IconSizeX = IconSizeY = iconSize;
  // Emptied masks make GetStdIcon decode each icon again, from the set and at the size just
  // chosen.
  for (ZAlphaMask& icon : IconMasks) icon.Clear();
  // 17, 18.
  const int32_t invert = ZStyleAttributes::Int(root, "invertbitmaps", 0);
  for (int32_t i = 0; i < kMessageBitmapCount; ++i) {
    ZString name("bitmap");
    name.Append(ZString(kMessageBitmapNames[i]));
    LoadResourcePicture(MessageBitmaps[i], name, true);
    if (invert & 0xFF) MessageBitmaps[i].Invert();
  }
  // 19.
  LoadFonts(*root.GetRequiredSubItem("fonts"));
  // 20.
  if (Metrics[kMetricNoColor2ForTextAndShapes] != 0) {
    Colors[0] = Colors[1] = ZColor(255, 255, 255);
    Colors[5] = Colors[6] = ZColor(0, 0, 0);
  } else {
    const ZColor c = MainColors[2];
    Colors[0] = Colors[1] = c;
    Colors[5] = Colors[6] = ContrastColor(c);
    // ContrastColor made a bright partner for a dark main colour. The swap puts the bright one in
    // the first set and the dark one in the second, so the largest channel of Colors[0] is at
    // least 128 on either path.
    if (Largest(c) < 128) {
      std::swap(Colors[0], Colors[5]);
      std::swap(Colors[1], Colors[6]);
    }
  }
  // 21 to 24.
  const uint8_t value = Largest(Colors[0]);
  ZXMLNode& colors = *root.GetOrAddSubItem("colors");
  const char* const names[3] = {"red", "green", "blue"};
  for (int32_t j = 2; j <= 4; ++j) {
    ZString text;
    colors.GetAttributeString(text, names[j - 2], ZString());
    Colors[j] = ZColor::FromString(text);
    uint8_t h, s, v;
    Colors[j].GetHSV(h, s, v);
    // Only hue and saturation come from the definition. With a text value of 200, a pure red
    // becomes (200, 0, 0) here and (128, 0, 0) in the second set.
    Colors[j].SetHSV(h, s, value);
    Colors[j + 5].SetHSV(h, s, 128);
    // SetHSV sets no alpha, so the second set must copy it or keep the one from before this load.
    Colors[j + 5].alpha = Colors[j].alpha;
  }
  DisabledAlpha = ZStyleAttributes::Float(colors, "disabledalpha", 1.0f);
  FocusedAlpha = ZStyleAttributes::Float(colors, "focusedalpha", 1.0f);
  HighlightedAlpha = ZStyleAttributes::Float(colors, "highlightedalpha", 1.0f);
  ClickedAlpha = ZStyleAttributes::Float(colors, "clickedalpha", 1.0f);
  // 25.
  ZXMLNode& rendering = *root.GetOrAddSubItem("contentrendering");
  for (int32_t t = 0; t < kControlTypes; ++t) {
    ZXMLNode& node = *rendering.GetOrAddSubItem(kStyleControlTypeNames[t]);
    // Only the low byte is kept: 300 is stored as 44.
    TextShadowAlpha[t] = uint8_t(ZStyleAttributes::Int(node, "textshadowalpha", 0));
  }
}
