#include "plugin/parameters/ZParameterSwitch.h"

void ZParameterSwitch::Init(ZParameterGroup* owner, const ZString& name, const ZString& id, ZString help, bool on,
                            int32_t mode, bool flag) {
  Register(owner, name, id, help);
  flags_ |= kImmediate;
  StartState(on);
  switchOptions_ = uint8_t((switchOptions_ & 0xF0) | 0x8 | (flag ? 0x1 : 0x4));
  switchMode_ = mode;
}
