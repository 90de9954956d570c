// ZSurroundSettings.h
//
// The per-channel settings of the "Surround" and "Ambisonics" channel modes: which
// channels are processed, a linear gain per channel, the ambisonic order and a custom
// channel count. Every plug-in owns one; it is kept in the plug-in's global options and
// can be saved and loaded as a preset of its own.
//
//   ZSurroundSettings s;
//   s.Resize(8);                             // 8 channels, all on, all gains 1.0
//   s.enables[3] = 0;
//   ZXMLStoreContext save{ZXMLStoreContext::kSave, &node};
//   s.Store(save);                           // SurroundChannelsEnable="11101111"
//
// Store allocates and belongs to the storage path; a damaged older state (a channel
// element without "value") throws ZException out of Store.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/core/string/ZString.h"
#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

struct ZXMLStoreContext;

// Saves or loads `count` doubles as attributes prefix + (i + offset) ("Channel0" ...),
// leaving out values within 1e-10 of `fallback`; loading also reads the older form, a
// child element of that name with a "value" attribute, and takes `fallback` when
// neither exists.
void StoreDoubleArray(const ZXMLStoreContext& context, double* values, int32_t count, const char* prefix,
                      int32_t offset, double fallback);

class ZSurroundSettings : public ZPresetObject {
public:
  // The order choice that takes the custom channel count.
  static constexpr int32_t kCustomOrder = 7;

  // Both arrays empty, order 0, custom count 10.
  ZSurroundSettings() = default;

  // Sizes both arrays to `channels` (storage exact up to 8) and sets every channel on
  // with gain 1.0.
  void Resize(int32_t channels);
  // Channels of the ambisonic order: (order + 2) squared for 0..6, the custom count for
  // the last choice; orders out of range are taken as the nearest choice and the custom
  // count as at least 1.
  int32_t GetAmbisonicChannelCount() const;

  virtual void Store(const ZXMLStoreContext& context);
  // Preset forms: the store on the preset's element.
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

  ZInlineArray<uint8_t, 8> enables;
  ZInlineArray<double, 8> gains;
  int32_t ambisonicOrder = 0;
  int32_t customChannels = 10;
};
