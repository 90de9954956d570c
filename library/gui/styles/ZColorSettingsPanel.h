// ZColorSettingsPanel.h
//
// The textured style's settings window: the style files to choose from (a grid of up to
// four columns), the size (60 % to 300 %), the five main colours, inversion and upper-case
// labels. Every change is applied at once: the panel writes a settings node, the style
// reads it and reloads, and every window using it is restyled. "Ok" keeps the applied
// settings (modal result 1), "Cancel" brings back those of the opening (2).
//
//   ZControl* panel = style->CreateSettingsPanel(editor);
//   RunModalDialog(panel);
//
// GUI thread. The style must outlive the panel.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/core/string/ZStringArray.h"
#include "library/gui/styles/ZBaseStyleConfiguration.h"

class ZButton;
class ZCheckBox;
class ZColorSelectButton;
class ZPanel;
class ZSelector;

class ZColorSettingsPanel : public ZBaseStyleConfiguration {
public:
  static constexpr int32_t kSizeCount = 11;
  static constexpr int32_t kSizePercents[kSizeCount] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};
  static constexpr int32_t kDefaultSize = 2;

  ZColorSettingsPanel(ZControl* owner, ZStyle* style);

  // Writes the panel's state into the style: with styleChanged the chosen style and its
  // default colours, from a preset the style's own colours; then re-applies it.
  void OnChange(bool styleChanged, bool fromPreset) override;
  // The colour schemes become those of the selected style.
  void SyncPresetType();

  // The size row of a "Resize" factor (2, "90%", for anything above 300 %).
  static int32_t SizeIndexOf(double resize);
  // min(trunc(sqrt(count)), 4), at least 1.
  static int32_t StyleColumns(int32_t count);
  // The selected style name (empty without style files).
  ZString SelectedStyleName() const;

  ZStringArray styleNames;
  ZSelector* stylesSelector = nullptr;
  ZSelector* sizeSelector = nullptr;
  ZPanel* sizeGroup = nullptr;
  ZPanel* colorsGroup = nullptr;
  ZColorSelectButton* colorButtons[5] = {};
  ZCheckBox* invertToggle = nullptr;
  ZCheckBox* upperCaseToggle = nullptr;
  ZButton* okButton = nullptr;
  ZButton* cancelButton = nullptr;
  uint8_t invertColors = 0;
  uint8_t enableUpperCase = 0;
  ZColor mainColors[5] = {ZColor(255, 255, 255, 255), ZColor(255, 255, 255, 255), ZColor(255, 255, 255, 255),
                          ZColor(255, 255, 255, 255), ZColor(255, 255, 255, 255)};

private:
  void CopyFromStyle();
  void OnStyleSelected(const ZControlEventInfo& info);
  void OnSettingChanged(const ZControlEventInfo& info);
};
