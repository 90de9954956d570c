// ZParameterTabPanel.h
//
// The tab panel item of the rotary and delay modules: the tab-set item under the name
// those modules use (type 8, the last shown tab stored as store name + "Tab" above 0).
//
//   ZParameterTabPanel tabs;
//   tabs.Init(&module, "Tabs", "tabs", "", 4);
#pragma once

#include "plugin/parameters/ZParameterTabSet.h"

using ZParameterTabPanel = ZParameterTabSet;
