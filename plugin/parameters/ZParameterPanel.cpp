#include "plugin/parameters/ZParameterPanel.h"

void ZParameterPanel::ResetPanelBytes() {
  panelFlags_ = 0x50;
  panelOptions_ &= 0xC0;
  panelExtra_ = 0;
  flags_ &= ~kPanelCleared;
  SetDisplayStyle(2);
}

void ZParameterPanel::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help,
                           bool collapsed) {
  ResetPanelBytes();
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  panelOptions_ = uint8_t(collapsed ? panelOptions_ | kCollapsed : panelOptions_ & ~kCollapsed);
  StartState(false);
  flags_ |= kNotTableItem;
}

void ZParameterPanel::InitWithSwitch(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help,
                                     bool collapsed, bool on) {
  ResetPanelBytes();
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  panelOptions_ = uint8_t((panelOptions_ & 0xCF) | kHasState | (collapsed ? kCollapsed : 0));
  StartState(on);
}

void ZParameterPanel::InitWithoutId(ZParameterGroup* owner, const ZString& name, uint8_t collapsed, uint8_t second) {
  Init(owner, name, ZString("~"), ZString(), collapsed != 0);
  panelFlags_ &= uint8_t(~0x10);
  SetSecondFlags(uint8_t(GetSecondFlags() & ~0x08));
  panelOptions_ = uint8_t((panelOptions_ & 0xF3) | kNoGroup | ((second & 1) << 2));
}

void ZParameterPanel::Store(const ZXMLStoreContext& context, bool full) {
  if (panelOptions_ & kHasState) StoreState(context, full);
}
