// ZNameTable50.h
//
// The names of the style's 50 layout and colouring metrics (ZStyle::Metrics, in index
// order) looked up without regard to case: the metric's index, or -1. The rich-text
// size reader turns a size text that is not a number into a metric through it.
//
//   int32_t index = ZNameTable50::Find(ZString("graphgridalpha"));   // 38
//
// Any thread; the first lookup builds the table once.
#pragma once

#include "library/core/containers/ZStringSwitch.h"
#include "library/core/string/ZString.h"

#include <cstdint>

class ZNameTable50 {
public:
  static int32_t Find(const ZString& name);
  // The table itself (its slots and chains, for tests).
  static ZStringSwitch<50>& Table();
};
