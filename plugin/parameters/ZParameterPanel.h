// ZParameterPanel.h
//
// A panel: a group item of the parameter list that heads the parameters after it and
// may carry an on/off state (panel option 0x10, set up with a switch). Its state behaves
// as a switch's, without the immediate notification.
//
//   ZParameterPanel gate;
//   gate.SetPanelOptions(ZParameterPanel::kHasState);
#pragma once

#include "plugin/parameters/ZOnOffParameter.h"

class ZParameterPanel : public ZOnOffParameter {
public:
  // Panel option bits.
  enum : uint8_t { kHasState = 0x10 };

  ZParameterPanel() = default;

  int32_t GetType() const override { return 7; }
  // Stores the on/off state of a panel that has one.
  void Store(const ZXMLStoreContext& context, bool full) override;

  uint8_t GetPanelFlags() const { return panelFlags_; }
  void SetPanelFlags(uint8_t flags) { panelFlags_ = flags; }
  uint8_t GetPanelOptions() const { return panelOptions_; }
  void SetPanelOptions(uint8_t options) { panelOptions_ = options; }
  uint8_t GetPanelExtra() const { return panelExtra_; }
  void SetPanelExtra(uint8_t extra) { panelExtra_ = extra; }

private:
  uint8_t panelFlags_ = 0;
  uint8_t panelOptions_ = 0;
  uint8_t panelExtra_ = 0;
};
