// ZMenuRowDescription.h
//
// A menu row as the plug-in side describes it before a menu exists: title, description,
// standard icon number and command (a negative command is a separator). The editor turns
// the list into popup rows; a VST 3 host's own context menu is built from the same list.
//
//   std::vector<ZMenuRowDescription> rows;
//   plugin.AddParameterMenuRows(index, rows);   // "Default value", maybe "Help"
//
// Plain data.
#pragma once

#include "library/core/string/ZString.h"

#include <cstdint>

struct ZMenuRowDescription {
  ZString title;
  ZString description;
  int32_t icon = -1;
  int32_t command = 0;
  bool IsSeparator() const { return command < 0; }
};
