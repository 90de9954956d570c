/*
 * Moves a colour scheme between a preset node and a style, and draws it as a strip of cells for
 * preset lists. Loading and drawing share ReadColors, so the strip shows exactly the colours that
 * a load would set. Drawing needs no style, while saving and loading return false without one.
 */
#include "library/gui/styles/ZStyleSettingsPresetTarget.h"

#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/ui/ZContent.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

ZString ColorKey(int32_t i) {
  ZString key("MainColor");
  key.Append(ZString::Int(i));
  return key;
}

} // namespace

void ZStyleSettingsPresetTarget::ReadColors(ZXMLNode& preset, ZColor colors[5]) {
  for (int32_t i = 0; i < 5; ++i) {
    colors[i] = ZColor(255, 255, 255, 255);
    const ZString key = ColorKey(i);
    if (preset.HasAttribute(key)) colors[i] = ZColor::FromString(preset.GetCachedAttribute().ToString());
  }
}

bool ZStyleSettingsPresetTarget::GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl*) {
  // Clamped so the bitmap is at least 5 x 1 and at most 1280 x 256 pixels, whatever cell size was
  // set.
  const int32_t w = std::clamp(cellWidth, 1, 256), h = std::clamp(cellHeight, 1, 256);
  auto* picture = new ZBitmap(5 * w, h);
  ZColor colors[5];
  ReadColors(preset, colors);
  for (int32_t i = 0; i < 5; ++i) {
    ZColor c = colors[i];
    // Maps each alpha onto itself: 0 gives 255 >> 8 = 0, 128 gives 32895 >> 8 = 128, and 255 gives
    // 65280 >> 8 = 255.
    c.alpha = uint8_t((c.alpha * 255 + 255) >> 8);
    // The right and bottom edges are inclusive, hence the -1: with w = 24, cell 1 covers columns
    // 24 to 47.
    picture->FillRect(ZRect(i * w, 0, (i + 1) * w - 1, h - 1), c);
  }
  // The content takes over the bitmap, so it is not deleted here.
  name.MakePrivate()->SetOwnedBitmap(picture);
  return true;
}

bool ZStyleSettingsPresetTarget::SavePreset(ZXMLNode& preset, int32_t, ZControl*, bool, const ZString&) {
  if (!style) return false;
  for (int32_t i = 0; i < 5; ++i) preset.SetAttribute(ColorKey(i), ZVariant::FromString(style->MainColorsAsSet[i].ToString()));
  ZVariant flag;
  flag.SetBool(style->InvertColors != 0);
  preset.SetAttribute("InvertColors", flag);
  flag.SetBool(style->EnableUpperCase != 0);
  preset.SetAttribute("EnableUpperCase", flag);
  return true;
}

bool ZStyleSettingsPresetTarget::LoadPreset(ZXMLNode& preset, ZControl*) {
  if (!style) return false;
  ZColor colors[5];
  ReadColors(preset, colors);
  // Both sets get the same uninverted colours, even when the preset turns inversion on.
  for (int32_t i = 0; i < 5; ++i) style->MainColorsAsSet[i] = style->MainColors[i] = colors[i];
  style->InvertColors = ZStyleAttributes::Flag(preset, "InvertColors", false);
  style->EnableUpperCase = ZStyleAttributes::Flag(preset, "EnableUpperCase", true);
  return true;
}
