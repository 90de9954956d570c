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
// The source also builds the preset bar of a style configuration window (the preset
// manager lives above the styles); the source without presets builds none.
//
// GUI thread; installing a source is not synchronised (done at start-up and by tests).
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>
#include <functional>
#include <memory>

class ZControl;
class ZStyleSettingsPresetTarget;
class ZXMLNode;

// The colour-scheme preset bar of one configuration window, with the preset manager
// behind it; destroyed with the window.
class ZStyleSchemeBar {
public:
  virtual ~ZStyleSchemeBar() = default;
  // The schemes shown become those of another style.
  virtual void SetPresetType(const ZString& type) = 0;
  // The manager's presets window while one is open, else null.
  virtual ZControl* GetPresetsWindow() const = 0;
};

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
    // A preset bar over `type`'s presets whose items go into `group`; a scheme it loads
    // goes into `target`, then `loaded` runs. Null: no bar.
    virtual std::unique_ptr<ZStyleSchemeBar> CreateBar(const ZString& type, ZStyleSettingsPresetTarget& target,
                                                       ZControl* group, std::function<void()> loaded) {
      (void)type, (void)target, (void)group, (void)loaded;
      return nullptr;
    }
  };
  // Returns the previous source; null restores the source without presets.
  static Source* Install(Source* source);

  ZStyleSettingsPresets();
  void SetStyleName(const ZString& name);
  const ZString& GetPresetType() const { return type_; }
  void ReloadPresets();
  void LoadPresetByIndex(int32_t index, ZXMLNode& out);
  // The installed source's bar over this type (null without a preset manager).
  std::unique_ptr<ZStyleSchemeBar> CreateBar(ZStyleSettingsPresetTarget& target, ZControl* group,
                                             std::function<void()> loaded);

private:
  ZString type_;
};
