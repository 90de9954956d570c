// ZBaseStyleConfiguration.h
//
// The top-level window a style's settings window is built on: it keeps the style's
// settings as they were when it opened (so "Cancel" can bring them back), the style's
// colour schemes (ZStyleSettingsPresets over ZStyleSettingsPresetTarget), and the step
// that re-applies a changed style: definition reloaded, every window painted with it
// restyled, the others refreshed. Derived windows decide what a change writes (OnChange).
//
//   class Panel : public ZBaseStyleConfiguration { void OnChange(bool, bool) override; };
//   cancel->clickEvent.Subscribe(panel, &ZBaseStyleConfiguration::OnCancelClick);
//
// GUI thread. The style must outlive the window.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/styles/ZStyleSettingsPresetTarget.h"
#include "library/gui/styles/ZStyleSettingsPresets.h"
#include "library/io/xml/ZXMLNode.h"

#include <memory>

struct ZClickEventInfo;

class ZBaseStyleConfiguration : public ZControl {
public:
  // A window under the module's root control, owned by the owner's window, captioned
  // "Style configuration" and painted by the style itself.
  ZBaseStyleConfiguration(ZControl* owner, ZStyle* style);
  ~ZBaseStyleConfiguration() override;

  // What a change of the window's controls (false, false) or a loaded colour scheme
  // (false, true) applies.
  virtual void OnChange(bool styleChanged, bool fromPreset) = 0;

  // With detachFirst the module's style is made private first; then the definition is
  // reloaded, every window restyled and the preset window (when open) kept at least as
  // large as before and brought to the front, else this window.
  void ApplyStyle(bool detachFirst);
  // The settings of the opening back, applied; the modal loop ends with 2.
  void Cancel();
  void OnCancelClick(const ZClickEventInfo& info);
  // A colour scheme into the style (the preset manager's load), then OnChange (false, true).
  void LoadColorScheme(ZXMLNode& preset);

  ZStyle* GetConfiguredStyle() const { return target.style; }

  bool applied = false;
  ZStyleSettingsPresets presets;
  ZStyleSettingsPresetTarget target;
  ZXMLNode snapshot;
  // The colour-scheme preset bar and its manager, when a preset manager is installed
  // (the derived window builds it into its colours group).
  std::unique_ptr<ZStyleSchemeBar> schemeBar;
  // The preset manager's window while one is open (not owned): the one set here, else the
  // bar's manager's.
  ZControl* presetWindow = nullptr;
  ZControl* GetPresetWindow() const {
    return presetWindow ? presetWindow : schemeBar ? schemeBar->GetPresetsWindow() : nullptr;
  }

protected:
  // The module's style replaced by a private copy; the configured style follows it.
  void DetachModuleStyle();
};
