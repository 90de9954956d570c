/*
 * Loads and saves the shaded frequency ranges of a graph and lets each range act as a list row.
 * The collection takes its lock, walks the "Item" children and hands each one to an area, which
 * stores its own limits, colour and flags. Loading replaces all areas; saving rewrites the items.
 */
#include "plugin/equalizer/ZFrequencyAreas.h"

#include "library/core/sync/ZScopedLock.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"
#include "library/io/xml/ZXMLStoreContext.h"
#include "plugin/equalizer/ZEqualizerBandList.h"

namespace {

// The child element is created if it is missing, in both directions. Clamp follows the store so
// that a loaded number outside the range is pulled back to its edge.
void StoreFrequency(const ZXMLStoreContext& c, const char* name, ZLogFrequencyValue& value) {
  ZXMLNode* child = c.node->GetOrAddSubItem(ZString(name));
  value.Store(c.ForChild(child));
  value.Clamp();
}

} // namespace

// Both limits start at the same default, so a new area has no width, and they share the range of
// the equaliser's bands.
ZFrequencyArea::ZFrequencyArea()
    : Lower(ZValueStorage(kDefaultFrequency), ZEqualizerBandList::kMinX, ZEqualizerBandList::kMaxX),
      Upper(ZValueStorage(kDefaultFrequency), ZEqualizerBandList::kMinX, ZEqualizerBandList::kMaxX) {}

// RowFlags[0] is not reported; the other three and Enabled each map to one state bit.
uint8_t ZFrequencyArea::GetState() {
  return uint8_t((Enabled ? kEnabled : 0) | (RowFlags[1] ? kMarked : 0) | (RowFlags[2] ? kSwitchB : 0) |
                 (RowFlags[3] ? kCheckable : 0));
}

ZContentRef ZFrequencyArea::GetContent(ZControl*, uint8_t) {
  ZContentRef content;
  content.FromText(Name, ZContentRef::kSingleLine | ZContentRef::kVCenter);
  return content;
}

void ZFrequencyArea::Store(const ZXMLStoreContext& c) {
  ZXMLNode& node = *c.node;
  StoreFrequency(c, "Min", Lower);
  StoreFrequency(c, "Max", Upper);
  const ZHashedString color("Color");
  if (c.IsSaving()) {
    node.SetAttribute(color, ZVariant::FromString(Color.ToString()));
  } else {
    ZString text;
    Color = ZColor::FromString(node.GetAttributeString(text, color, ZString()));
  }
  const ZHashedString enabled("Enabled");
  if (c.IsSaving()) {
    ZVariant v;
    v.SetInt32(Enabled ? 1 : 0);
    node.SetAttribute(enabled, std::move(v));
  } else {
    // A missing attribute means enabled, and so does any number other than zero.
    Enabled = node.HasAttribute(enabled) ? node.GetCachedAttribute().GetInt32() != 0 : true;
  }
  // Row, height and name load only when present.
  c.Store(ZHashedString("Row"), Row, Row);
  c.Store(ZHashedString("Height"), Height, Height);
  c.Store(ZHashedString("Name"), Name, Name);
}

void ZFrequencyAreas::Store(const ZXMLStoreContext& c) {
  // Held to the end, so others that take this lock never see a half-replaced list.
  ZScopedLock hold(lock_);
  ZXMLNode& node = *c.node;
  const ZString item("Item");
  if (c.IsSaving()) {
    // Only the "Item" children go, which keeps a repeated save from doubling them and leaves other
    // children in place.
    node.RemoveSubItems(item);
    for (const std::unique_ptr<ZFrequencyArea>& area : areas_) {
      ZXMLNode* child = ZXMLNode::NewPooled(item);
      node.AppendChild(child);
      area->Store(c.ForChild(child));
    }
  } else {
    areas_.clear();
    for (ZXMLNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
      if (!ZXMLNode::SameName(child->GetName(), item)) continue;
      auto area = std::make_unique<ZFrequencyArea>();
      // The area is loaded before it joins the list, so one whose load throws is never added;
      // those loaded before it remain.
      area->Store(c.ForChild(child));
      areas_.push_back(std::move(area));
    }
  }
  c.StoreUnlessDefault(ZHashedString("RowHeight"), RowHeight, 20);
  c.Store(ZHashedString("FromTop"), FromTop, false);
  c.Store(ZHashedString("InvertRows"), InvertRows, false);
  c.Store(ZHashedString("MaximizeRows"), MaximizeRows, false);
  c.StoreUnlessDefault(ZHashedString("Alpha"), Alpha, 0.5);
  c.StoreUnlessDefault(ZHashedString("BorderAlpha"), BorderAlpha, 1.0);
}
