// ZStyleSettingsPresetTarget.h
//
// A colour scheme as a preset of a style: its five chosen main colours ("MainColor0" ..
// "MainColor4", RRGGBBAA), "InvertColors" and "EnableUpperCase". Preset lists show a
// scheme as a strip of five cells in its colours. A key the preset lacks reads as opaque
// white for a colour, off for inversion and on for upper case.
//
//   ZStyleSettingsPresetTarget target;
//   target.style = style;
//   target.SavePreset(preset, 0, nullptr, true, ZString());   // the style's scheme
//   target.LoadPreset(preset, nullptr);                        // back into the style
//
// GUI thread. The style must outlive the target's use.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/io/xml/ZPresetObject.h"

#include <cstdint>

class ZStyle;
class ZXMLNode;

class ZStyleSettingsPresetTarget : public ZPresetObject {
public:
  // The lists need the preset's keys, not only its name.
  bool NeedsDecodedPreset() const override { return true; }
  // `name` becomes an owned picture of the five colours, each cellWidth x cellHeight.
  bool GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent) override;
  // Writes the style's scheme (the preset manager names the preset).
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  // The scheme into the style's chosen and effective main colours and switches; the style
  // is applied again afterwards by the caller.
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;

  // The five colours of a preset: opaque white where the key is missing.
  static void ReadColors(ZXMLNode& preset, ZColor colors[5]);

  ZStyle* style = nullptr;
  int32_t cellWidth = 24;
  int32_t cellHeight = 24;
};
