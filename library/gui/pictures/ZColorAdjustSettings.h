// ZColorAdjustSettings.h
//
// How a skin picture is recoloured: a colorize part that gives every pixel the hue of one
// colour (its alpha the strength), and an adjust part of brightness, contrast, saturation
// and hue shifts. Style templates read one from their picture element; the picture tables
// name the recoloured copies by its key, so equal settings share one picture. The pixel
// work is ZBitmap::ApplyColorAdjust.
//
//   ZColorAdjustSettings s;
//   s.Store(ZXMLStoreContext{0, &element});     // load
//   ZString key = s.GetKey();                   // "800000FF..."
//
// A plain value.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZString.h"

#include <cstdint>

struct ZXMLStoreContext;

class ZColorAdjustSettings {
public:
  static constexpr uint32_t kDefaultColorize = 0xFF800000u;

  // Saves into the context's element (only what differs from the defaults) or loads from
  // it (missing keys give the defaults).
  void Store(const ZXMLStoreContext& context);
  // The colorize colour's text, then (when enabled) the four adjust values with four
  // decimals when one is set, the two flags when one is set, the algorithm when not 0.
  ZString GetKey() const;
  // Changes nothing: disabled, or a colorize alpha of 0 with all adjust values at their
  // defaults.
  bool IsNeutral() const;
  // An adjust value differs from its default by 1e-10 or more.
  bool HasAdjustments() const;
  ZColorizeParams GetColorizeParams() const;

  bool ColorizeEnable = false;
  ZColor Colorize = ZColor::FromValue(kDefaultColorize);
  double AdjustBrightness = 0;
  double AdjustContrast = 1;
  double AdjustSaturation = 0;
  double AdjustHue = 0;
  bool ColorizeSaturation = false;
  bool ColorizeBrightness = false;
  // 0 "Full brightness", 1 "Linear brightness", 2 "Brightness only saturated".
  int32_t ColorizeAlgorithm = 0;
};
