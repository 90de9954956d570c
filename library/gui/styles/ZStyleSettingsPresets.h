// ZStyleSettingsPresets.h
//
// The colour-scheme presets of a style: a preset list of its own per style, of the preset
// type "StyleSettings_" followed by the style name with everything but ASCII letters and
// digits removed. A colour scheme is the index of a preset in that list, from 0. The lists
// come from a source the preset manager installs; until one is installed no style has
// presets (every scheme is missing).
//
//   ZStyleSettingsPresets presets;
//   presets.SetStyleName("My Style-2");          // type "StyleSettings_MyStyle2"
//   presets.ReloadPresets();
//   ZXMLNode scheme;
//   presets.LoadPresetByIndex(1, scheme);        // throws "Preset hasn't been found."
//
// GUI thread; installing a source is not synchronised (done at start-up and by tests).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

class ZXMLNode;

class ZStyleSettingsPresets {
public:
  class Source {
  public:
    virtual ~Source() = default;
    // Reads the type's list again when its file changed.
    virtual void Reload(const ZString& type) = 0;
    // Preset `index` of the type's list into `out`; throws ZException "Preset hasn't been
    // found." when the list is shorter (or the index negative).
    virtual void LoadByIndex(const ZString& type, int32_t index, ZXMLNode& out) = 0;
  };
  // Returns the previous source; null restores the source without presets.
  static Source* Install(Source* source);

  ZStyleSettingsPresets();
  void SetStyleName(const ZString& name);
  const ZString& GetPresetType() const { return type_; }
  void ReloadPresets();
  void LoadPresetByIndex(int32_t index, ZXMLNode& out);

private:
  ZString type_;
};
