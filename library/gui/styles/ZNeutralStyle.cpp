/*
 * Keeps the settings in a node of its own and takes the scale from them, so it can serve with no
 * definition at all. ApplySettings fills the node and the scale, and StoreSettings and
 * HasSameSettings work from that node. LoadStyle reads shared values only when Resources is set
 * and keeps the scale it finds, so settings have to be applied before the load.
 */
#include "library/gui/styles/ZNeutralStyle.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/styles/ZStyleAttributes.h"

#include <algorithm>
#include <cmath>

ZStyle* ZNeutralStyle::Clone() { return new ZNeutralStyle; }

void ZNeutralStyle::ApplySettings(ZXMLNode& node) {
  settings.Assign(node);
  settings.SetName("StyleConfiguration");
  const double resize = ZStyleAttributes::Double(node, "Resize", 1.0);
  // A size factor from a hand-edited file stays usable.
  ResizeFactor = Scale = std::isfinite(resize) ? std::clamp(resize, 0.1, 10.0) : 1.0;
}

void ZNeutralStyle::StoreSettings(ZXMLNode& node) { node.Merge(settings); }

bool ZNeutralStyle::HasSameSettings(ZXMLNode& node) {
  ZString mine, theirs;
  settings.GetAttributeString(mine, "Style", ZString());
  node.GetAttributeString(theirs, "Style", ZString());
  if (CompareTextNoCase(mine, theirs) != 0) return false;
  // Tells whether b has each setting of a with the same text, leaving out Style. It is called both
  // ways because one direction misses extras: {A=1} against {A=1, B=2} passes the first call and
  // fails the second.
  auto covers = [](ZXMLNode& a, ZXMLNode& b) {
    for (ZXMLAttribute* at = a.GetAttributes().First(); at; at = at->next) {
      if (CompareTextNoCase(at->name.key, ZString("Style")) == 0) continue;
      if (!b.HasAttribute(at->name)) return false;
      ZString x, y;
      x.AssignFromVariant(at->value);
      // Reads the attribute that HasAttribute has just found in b, so no other lookup on b may
      // come between the two.
      y.AssignFromVariant(b.GetCachedAttribute());
      if (!(x == y)) return false;
    }
    return true;
  };
  return covers(settings, node) && covers(node, settings);
}

void ZNeutralStyle::LoadStyle(ZWindowsModule* owner) {
  if (Resources) {
    const double scale = Scale;
    ZStyle::LoadStyle(owner);
    // The settings' size factor holds over the definition's.
    ResizeFactor = Scale = scale;
    return;
  }
  Owner = owner;
}

ZStyleCursor* ZNeutralStyle::GetCursor(int32_t, ZControl*, uint8_t) { return nullptr; }
