/*
 * Translates blend operation values to names and back from one array whose order is the numbering:
 * a value indexes it directly, while a name goes through a lookup table built from the same array.
 */
#include "library/gui/drawer/ZBlendOpNames.h"

#include "library/core/containers/ZStringSwitch.h"

namespace {

const char* const kNames[kBlendOpCount] = {
    "None",       "AlphaBlend",  "Combine", "Modulate",   "Screen",   "ModulateScreen",
    "ScreenModulate", "Color",   "ColorWithSaturation", "ColorMulSaturation", "CopyS", "CopyV",
    "Copy",       "Overlay",     "Invert",  "Add",        "Subtract", "Average",
    "Min",        "Max",         "Lighten", "Darken",     "Difference", "IncContrast",
    "DecContrast", "LightenByContrast", "DarkenByContrast"};

ZStringSwitch<kBlendOpCount>& Table() {
  static ZStringSwitch<kBlendOpCount> table(kNames);
  return table;
}

} // namespace

const char* ZBlendOpName(int32_t op) { return op >= 0 && op < kBlendOpCount ? kNames[op] : nullptr; }

int32_t ZBlendOpFromName(const ZString& name) { return Table().Find(name); }

int32_t ZReadBlendOp(const ZString& text, int32_t current) {
  if (text.IsEmpty()) return current;
  const int32_t op = ZBlendOpFromName(text);
  // Only a failed lookup gives 1; "None" is found as 0 and stays 0.
  return op < 0 ? 1 : op;
}
