// ZMeterModel.h
//
// The meter panel of a modulator output: a title, an optional value button and one level
// meter per channel slot, fed by the modulator's ZMeters (its layout values and display
// flags) and a values provider (per value its position, range and text). The panel
// follows the number of active channels; a click resets the meters, Ctrl+click runs the
// model's own operation.
//
//   ZMeterModel model(ZString("LFO"));
//   model.meters = &lfo.Meters;  model.values = &outputs;
//   ZControl* panel = model.CreatePanel(section);
//   model.UpdateValues();  model.UpdateLayout();
//
// GUI thread.
#pragma once

#include "library/gui/ZMeterModelBase.h"
#include "library/gui/controls/ZControlEvents.h"
#include "library/gui/controls/ZMeterIndicator.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZButton;
class ZControl;
class ZMeter;
class ZMeters;

// The values a meter model shows: per value its position and range (in the value's own
// units) and its text; the display mapping turns a position into the meters' scale.
class ZMeterValues {
public:
  virtual ~ZMeterValues() = default;
  virtual int32_t GetValueCount() const = 0;
  virtual double GetPosition(int32_t i) const = 0;
  virtual double GetMinimum(int32_t i) const = 0;
  virtual double GetMaximum(int32_t i) const = 0;
  virtual ZString GetValueText(int32_t i, bool precise) const = 0;
  virtual double ToDisplay(double x) const { return x; }
};

class ZMeterModel : public ZMeterModelBase {
public:
  static constexpr int32_t kPanelFlagByte = 0;

  explicit ZMeterModel(const ZString& title);
  ~ZMeterModel() override;

  // Shows or hides the panel (the active switch), sizes it for the active channels (50 a
  // channel, at least 100) and shows the meters of those channels.
  virtual void UpdateLayout();
  // Ctrl+click: the model's own reaction; nothing here.
  virtual void OnControlClick() {}
  // The panel under `parent`, filled with the title (FillPanel).
  virtual ZControl* CreatePanel(ZControl* parent);
  // The meters' spans from the values' ranges, the value texts.
  virtual void UpdateValues();
  // The model's own mapping after the values' display mapping.
  virtual double Map(double x) const { return x; }

  void FillPanel(const ZString& title);
  // Reset of the meters, or with Ctrl (keys bit 0x10) OnControlClick.
  void OnClick(ZControl* control, uint8_t keys);
  int32_t GetSlotCount() const { return int32_t(meterControls.size()); }

  ZMeters* meters = nullptr;
  ZMeterValues* values = nullptr;
  ZControl* panel = nullptr;
  std::vector<ZMeter*> meterControls;
  // Per slot, a pair of level records of each kind (the second kind off by default).
  std::vector<ZMeterIndicator2> firstRecords[2];
  std::vector<ZMeterIndicator2> secondRecords[2];
  bool firstRecordsOn = true;
  bool secondRecordsOn = false;
  ZButton* valueLabel = nullptr;
  double levels[2] = {0.5, 8.0 / 9.0};

private:
  void OnClickEvent(const ZClickEventInfo& info);
  void OnPanelDestroyed(const ZControlEventInfo& info);
  ZString FormatValue(int32_t i) const;
};
