// ZParameterTabSet.h
//
// A tab-set item of a parameter list: it names a set of tabs in the editor and keeps the
// selected tab with the plug-in state (under its store name + "Tab", only above tab 0).
// It is never a table item and has no value of its own.
//
//   ZParameterTabSet tabs;
//   tabs.InitWithoutId(&plugin, "Crossover");      // shown, never stored
//   tabs.SetSelectedTab(2);
//
// Set-up allocates and runs on the thread that builds the plug-in.
#pragma once

#include "plugin/parameters/ZParameter.h"

class ZParameterTabSet : public ZParameter {
public:
  ZParameterTabSet() = default;

  // Registers the item (ZParameter::Register), marks it as no table item, sets the
  // option byte to 0x3A (top two bits kept), the setting, and selects tab 0.
  void Init(ZParameterGroup* owner, const ZString& name, const ZString& id, const ZString& help, int32_t setting);
  // Init(owner, name, "~", "", 4): a name and no id, not stored with the state.
  void InitWithoutId(ZParameterGroup* owner, const ZString& name);

  int32_t GetType() const override { return 8; }
  // The selected tab as an int32 under the store name + "Tab": written above 0 (always
  // with `full`), read back as 0 when missing. Nothing for an item without an id.
  void Store(const ZXMLStoreContext& context, bool full) override;

  uint8_t GetTabOptions() const { return tabOptions_; }
  int32_t GetSetting() const { return setting_; }
  int32_t GetSelectedTab() const { return selectedTab_; }
  void SetSelectedTab(int32_t tab) { selectedTab_ = tab; }

private:
  uint8_t tabOptions_ = 0;
  int32_t setting_ = 0;
  int32_t selectedTab_ = 0;
};
