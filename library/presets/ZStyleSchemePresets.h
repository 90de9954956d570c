// ZStyleSchemePresets.h
//
// The styles' colour schemes kept as presets: the source the styles read a scheme from by
// its index ("ColorScheme" with "SetDefaultColors") and the preset bar of the style
// configuration window, both over the preset manager and its "StyleSettings_<style>"
// files. The styles sit below the preset manager, so it is installed from above, once,
// when the GUI starts.
//
//   ZStyleSchemePresets::Install();   // the product module's GUI start
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyleSettingsPresets.h"

class ZStyleSchemePresets : public ZStyleSettingsPresets::Source {
public:
  // Makes the process's one source the styles' (again); idempotent.
  static void Install();

  void Reload(const ZString& type) override;
  void LoadByIndex(const ZString& type, int32_t index, ZXMLNode& out) override;
  std::unique_ptr<ZStyleSchemeBar> CreateBar(const ZString& type, ZStyleSettingsPresetTarget& target, ZControl* group,
                                             std::function<void()> loaded) override;
};
