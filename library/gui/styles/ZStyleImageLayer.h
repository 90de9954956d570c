// ZStyleImageLayer.h
//
// One picture of an element state ("image" child): its layout block, the picture taken
// from the style's resources and prepared once (knob strip decompression, inversion,
// contrast, brightness, saturation, main-colour colorization), and the recoloured copies
// made for the colorize colours of the controls that painted it, most recent first.
//
//   auto layer = std::make_unique<ZStyleImageLayer>();
//   layer->Load(node, style, state.layout);   // throws without "id"
//
// GUI thread.
#pragma once

#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/styles/ZStyleLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZStyleImageLayer {
public:
  // Pictures larger than this are refused (a damaged style cannot exhaust memory).
  static constexpr int32_t kLargestSide = 16384;
  // Recoloured copies kept beside the newest one.
  static constexpr size_t kCacheLimit = 32;

  struct CacheEntry {
    uint32_t key;
    std::unique_ptr<ZBitmap> picture;
  };

  ZStyleImageLayer() = default;
  ZStyleImageLayer(const ZStyleImageLayer& other);
  ZStyleImageLayer& operator=(const ZStyleImageLayer&) = delete;

  // Throws ZException "Could not find required attribute (id)." and the resources' errors.
  void Load(ZXMLNode& node, ZStyle& style, const ZStyleLayout& defaults);
  // The picture recoloured for a colorize colour (strength and flags of `colorization`).
  ZBitmap* GetColorized(ZColor colorize, const ZStyleColorization& colorization);

  ZStyleLayout layout;
  ZBitmap picture;
  std::vector<CacheEntry> cache;
};

using ZStyleImageLayerList = std::vector<std::unique_ptr<ZStyleImageLayer>>;
