// ZColorEditor.h
//
// The editor of one colour with alpha ("coloreditor", and the "Select a color" dialog):
// grey and hue swatches, a hue/saturation/value plane, seven sliders (red, green, blue,
// alpha, hue, saturation, value), the hexadecimal text, the previous colour, two random
// items in the caption bar ("Random", "RandomizeWithAlpha") and, with a colour preset host
// installed, the "zcolor" preset bar. Every change by the user keeps all views consistent and posts the change
// event; SetColor alone posts nothing. Colour presets ("zcolor") store "value".
//
//   ZColor colour = ZColor(255, 0, 0);
//   auto* editor = new ZColorEditor(panel, ZString("Colour"), {colour, &colour, true});
//   editor->changeEvent.Subscribe(&owner, &Owner::OnColour);
//
// GUI thread. The random buttons draw from the shared ZRandom.
#pragma once

#include "library/gui/controls/ZPanel.h"
#include "library/gui/files/ZColorButton.h"
#include "library/io/xml/ZPresetObject.h"

#include <memory>

class ZCheckBox;
class ZCheckBoxGroup;
class ZColorPresetAttachment;
class ZColorPicker;
class ZEdit;
class ZPlainIntValue;
class ZTracker;
struct ZClickEventInfo;
struct ZSubControlEventInfo;

class ZColorEditor : public ZPanel {
public:
  enum Component : int32_t { kRed, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue, kComponents };

  ZColorEditor(ZControl* parent, const ZString& id, const ZColorBinding& binding);
  ~ZColorEditor() override;

  void SetColor(ZColor color, bool updatePlane, bool updatePrevious);
  ZColor GetColor() const { return *color_; }
  // The colour of the Red, Green, Blue and Alpha values.
  ZColor ComponentColor() const;
  int32_t GetComponent(Component c) const;

  // The user's operations.
  void Randomize(bool withAlpha);
  // The presets the installed colour preset host attached, or null.
  ZColorPresetAttachment* GetPresets() const { return presets_.get(); }
  void OnSwatch(ZColor swatch);
  void OnSlider(Component moved);
  void OnHexEdited();
  void OnPrevious();
  void OnPlaneChanged();
  void SetMode(int32_t mode);

  bool GetPresetName(ZXMLNode& preset, ZContentRef& name, ZControl* parent) override;
  bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override;
  bool LoadPreset(ZXMLNode& preset, ZControl* parent) override;
  void LoadAttributes(ZXMLNode& node) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  ZColorPicker* plane = nullptr;
  ZTracker* sliders[kComponents] = {};
  ZCheckBox* modeBoxes[3] = {};
  ZEdit* hex = nullptr;
  ZColorButton* colorBox = nullptr;
  ZColorButton* previousBox = nullptr;
  std::unique_ptr<ZPlainIntValue> values[kComponents];

private:
  void OnButton(const ZClickEventInfo& info);
  void OnRandomItem(const ZSubControlEventInfo& info);
  void OnChildChange(const ZControlEventInfo& info);
  void Changed();

  ZColor own_;
  ZColor* color_;
  uint8_t modeBytes_[3] = {1, 0, 0};
  std::unique_ptr<ZCheckBoxGroup> modes_;
  std::unique_ptr<ZColorPresetAttachment> presets_;
};
