#include "library/presets/ZStyleSchemePresets.h"

#include "library/gui/styles/ZStyleSettingsPresetTarget.h"
#include "library/presets/ZPresetManager.h"
#include "library/presets/ZPresetsWindow.h"

#include <utility>

namespace {

// One configuration window's bar: a preset manager of the style's scheme type whose object
// is the window's scheme target.
class SchemeBar final : public ZStyleSchemeBar, public ZEventReceiver {
public:
  SchemeBar(const ZString& type, ZStyleSettingsPresetTarget& target, ZControl* group, std::function<void()> loaded)
      : target_(target), group_(group), loaded_(std::move(loaded)) {
    manager_.SetPresetType(&target_, type, group_);
    manager_.PresetLoaded.Subscribe(this, &SchemeBar::OnLoaded);
    // A name display, the menu and the previous and next buttons; no random scheme.
    manager_.CreatePresetBar(group_, 1, true, false, true);
  }
  ~SchemeBar() override { manager_.DestroyPresetsWindow(); }
  void SetPresetType(const ZString& type) override { manager_.SetPresetType(&target_, type, group_); }
  ZControl* GetPresetsWindow() const override { return manager_.GetPresetsWindow(); }

private:
  void OnLoaded(const ZPresetManagerEvent&) {
    if (loaded_) loaded_();
  }
  ZStyleSettingsPresetTarget& target_;
  ZControl* group_;
  std::function<void()> loaded_;
  ZPresetManager manager_;
};

// The manager the styles read schemes through: one for every type asked for in turn (its
// tree is reread only when the file changed).
ZPresetManager& Reader(const ZString& type) {
  static ZPresetManager manager;
  manager.SetPresetType(nullptr, type, nullptr);
  return manager;
}

} // namespace

void ZStyleSchemePresets::Install() {
  static ZStyleSchemePresets source;
  ZStyleSettingsPresets::Install(&source);
}

void ZStyleSchemePresets::Reload(const ZString& type) { Reader(type).ReloadPresets(); }

void ZStyleSchemePresets::LoadByIndex(const ZString& type, int32_t index, ZXMLNode& out) {
  ZPresetManager& manager = Reader(type);
  manager.ReloadPresets();
  // Throws "Preset hasn't been found." past the last top-level preset.
  manager.GetTopLevelPresetContent(index, out);
}

std::unique_ptr<ZStyleSchemeBar> ZStyleSchemePresets::CreateBar(const ZString& type, ZStyleSettingsPresetTarget& target,
                                                                ZControl* group, std::function<void()> loaded) {
  return std::make_unique<SchemeBar>(type, target, group, std::move(loaded));
}
