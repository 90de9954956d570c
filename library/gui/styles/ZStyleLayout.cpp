/*
 * Reads a layout block from an XML node, taking most missing attributes from the defaults passed
 * in.
 */
#include "library/gui/styles/ZStyleLayout.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/styles/ZStyleAttributes.h"

#include <algorithm>

// An absent or empty attribute gives the fallback, while a negative search result becomes 0,
// "Stretch". The position in kNames is the stored value, so reordering the names changes every
// mode.
uint8_t ZStyleLayout::ReadFillMode(ZXMLNode& node, const char* key, uint8_t fallback) {
  static const char* const kNames[] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
  static ZStringSwitch<5> names(kNames);
  ZString text;
  node.GetAttributeString(text, key, ZString());
  if (text.IsEmpty()) return fallback;
  return uint8_t(std::max(0, names.Find(text)));
}

void ZStyleLayout::Load(ZXMLNode& node, const ZStyle& style, const ZStyleLayout& defaults) {
  minw = ZStyleAttributes::Int(node, "minw", defaults.minw);
  minh = ZStyleAttributes::Int(node, "minh", defaults.minh);
  hcorner = ZStyleAttributes::Int(node, "hcorner", defaults.hcorner);
  vcorner = ZStyleAttributes::Int(node, "vcorner", defaults.vcorner);
  // Not inherited: without the attribute it is 1, whatever the defaults hold.
  oversampling = ZStyleAttributes::Int(node, "Oversampling", 1);
  vfill = ReadFillMode(node, "vfill", defaults.vfill);
  hfill = ReadFillMode(node, "hfill", defaults.hfill);
  fill = ReadFillMode(node, "fill", defaults.fill);
  colorization.Load(node, style, defaults.colorization, ZString());
}
