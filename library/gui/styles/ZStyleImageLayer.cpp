/*
 * Turns one picture resource into a ready-to-paint layer and hands out recoloured copies of it.
 * Load reads the layout, fetches the picture and changes it in place, step by step, so each step
 * works on the result of the one before. GetColorized starts from that finished picture, which is
 * why Load has to come first. The copies live in a cache ordered by last use, and the layer owns
 * them.
 */
#include "library/gui/styles/ZStyleImageLayer.h"

#include "library/core/string/ZException.h"
#include "library/gui/pictures/ZColorAdjustSettings.h"
#include "library/gui/pictures/ZFrameDeltas.h"
#include "library/gui/styles/ZStyle.h"
#include "library/gui/styles/ZStyleAttributes.h"
#include "library/io/resource/ZResourceLibrary.h"
#include "library/io/stream/ZZlibStream.h"

#include <algorithm>
#include <cmath>

// The cache holds unique_ptr, so each recoloured bitmap is cloned. The new layer shares none of
// them with the source and keeps their order.
ZStyleImageLayer::ZStyleImageLayer(const ZStyleImageLayer& other) : layout(other.layout), picture(other.picture) {
  picture.Flags = other.picture.Flags;
  cache.reserve(other.cache.size());
  for (const CacheEntry& e : other.cache) cache.push_back({e.key, std::make_unique<ZBitmap>(*e.picture)});
}

void ZStyleImageLayer::Load(ZXMLNode& node, ZStyle& style, const ZStyleLayout& defaults) {
  // 1, 2.
  layout.Load(node, style, defaults);
  // The minimum size must exceed both corners together, leaving at least one pixel between them:
  // hcorner 5 with minw 10 becomes 11. The 64-bit arithmetic keeps a huge corner from overflowing.
  if (int64_t(layout.minw) <= 2 * int64_t(layout.hcorner)) layout.minw = int32_t(std::min<int64_t>(2 * int64_t(layout.hcorner) + 1, INT32_MAX));
  if (int64_t(layout.minh) <= 2 * int64_t(layout.vcorner)) layout.minh = int32_t(std::min<int64_t>(2 * int64_t(layout.vcorner) + 1, INT32_MAX));
  // 3.
  const ZString id = node.GetRequiredAttribute("id").ToString();
  style.LoadResourcePicture(picture, id, false);
  if (picture.Width > kLargestSide || picture.Height > kLargestSide)
    throw ZException("Style picture is too large.", ZException::kInvalidData);
  // 4.
  const int32_t compression = ZStyleAttributes::Int(node, "knobcompression", 0);
  if (compression == 1) {
    DecodeFrameDeltas(picture, picture.Width);
  } else if (compression == 2) {
    // The alpha plane is a zlib stream of its own, named after the picture: id "dial" reads
    // "dialalpha".
    ZString alpha(id);
    alpha.Append(ZString("alpha"));
    ZZlibStream inflater;
    inflater.Open(&style.GetResources().GetResource(alpha).GetStream(), false, 100);
    LoadAlphaPlane(picture, picture.Width, inflater);
  }
  // 5.
  if (style.InvertColors) picture.InvertValue();
  // 6.
  const double contrast = ZStyleAttributes::Double(node, "changecontrast", 1.0);
  const double brightness = ZStyleAttributes::Double(node, "changebrightness", 0.0);
  if (!(std::fabs(contrast - 1.0) < 1e-10) || !(std::fabs(brightness) < 1e-10)) {
    if (!picture.Indexed) picture.AdjustContrastBrightness(contrast, brightness);
    picture.SetChanged();
  }
  // 7.
  const double offset = ZStyleAttributes::Double(node, "changesaturation", 0.0);
  const float factor = ZStyleAttributes::Float(node, "multiplysaturation", 1.0f);
  // A non-finite offset becomes 0 and a finite one is clamped first, because converting a double
  // outside the int32 range is undefined. The fraction is cut off, so 12.7 acts as 12.
  if (!(std::fabs(offset) < 1e-10) || !(std::fabs(factor - 1.0f) < 1e-10))
    picture.AdjustSaturation(std::isfinite(offset) ? int32_t(std::clamp(offset, -1e6, 1e6)) : 0, factor);
  // 8.
  for (int32_t i = 0; i < 5; ++i) {
    // The main colours are applied one after another, each to the already tinted picture. A weight
    // of 0 skips its colour.
    const int32_t w = layout.colorization.toMain[i];
    if (w == 0) continue;
    ZColorAdjustSettings s;
    s.ColorizeEnable = true;
    s.Colorize = style.MainColors[i];
    // Adding 1 lets a full alpha yield the weight itself: 256 * 128 >> 8 = 128.
    s.Colorize.alpha = uint8_t(((s.Colorize.alpha + 1) * w) >> 8);
    s.ColorizeSaturation = layout.colorization.withSaturation != 0;
    s.ColorizeBrightness = layout.colorization.withBrightness != 0;
    s.ColorizeAlgorithm = layout.colorization.algorithm;
    picture.ApplyColorAdjust(s);
  }
}

// Returns a picture owned by the cache, so the caller must not delete it, and it can vanish once
// later colours push it out. The key is the colour alone: a hit returns the copy made by the
// earlier call, whatever colorization says now.
ZBitmap* ZStyleImageLayer::GetColorized(ZColor colorize, const ZStyleColorization& colorization) {
  const uint32_t key = colorize.GetValue();
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].key != key) continue;
    // Moves the hit to the front and keeps the order of the others: A B C with a hit on C becomes
    // C A B.
    if (i != 0) std::rotate(cache.begin(), cache.begin() + ptrdiff_t(i), cache.begin() + ptrdiff_t(i) + 1);
    return cache.front().picture.get();
  }
  auto copy = std::make_unique<ZBitmap>(picture);
  ZColorAdjustSettings s;
  s.ColorizeEnable = true;
  s.Colorize = colorize;
  s.Colorize.alpha = uint8_t(((colorize.alpha + 1) * (colorization.byColorize & 255)) >> 8);
  s.ColorizeSaturation = colorization.colorizeWithSaturation != 0;
  s.ColorizeBrightness = colorization.withBrightness != 0;
  s.ColorizeAlgorithm = colorization.algorithm;
  copy->ApplyColorAdjust(s);
  // Trimming to 32 before the insert drops the least recently used copy, so the cache holds at
  // most 33.
  if (cache.size() > kCacheLimit) cache.resize(kCacheLimit);
  cache.insert(cache.begin(), CacheEntry{key, std::move(copy)});
  return cache.front().picture.get();
}
