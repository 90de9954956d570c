/*
 * Builds a list row from a text or an XML element, packs its flags into one state byte and
 * measures its height.
 */
#include "library/gui/controls/ZTextListItem.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/controls/ZMeasuringDrawer.h"
#include "library/io/ui/ZContent.h"
#include "library/io/xml/ZXMLNode.h"

ZTextListItem::ZTextListItem() : content(ZString(), 24) {}

ZTextListItem::ZTextListItem(const ZString& text) : content(text, 24) {}

uint8_t ZTextListItem::GetState() {
  return uint8_t((check & kCheckMask) | (enabled ? kEnabled : 0) | (marked ? kMarked : 0) | (checkable ? kCheckable : 0));
}

void ZTextListItem::LoadAttributes(ZXMLNode& node) {
  // The content may be shared with other holders, so it is made private before the element changes
  // it.
  content.MakePrivate()->LoadAttributes(node);
  // HasAttribute leaves the attribute it found for GetCachedAttribute, so each pair must stay
  // together. An absent attribute keeps the current value.
  if (node.HasAttribute("check")) SetCheck(node.GetCachedAttribute().GetInt32());
  if (node.HasAttribute("hascheckbox")) checkable = node.GetCachedAttribute().GetBool();
  if (node.HasAttribute("enabled")) enabled = node.GetCachedAttribute().GetBool();
  if (node.HasAttribute("selected")) marked = node.GetCachedAttribute().GetBool();
}

int32_t ZTextListItem::Measure(ZControl* list, int32_t, bool) {
  if (content.IsNull() || !list) return 0;
  ZMeasuringDrawer drawer(list);
  int32_t w = 0, h = 0;
  content->GetSize(content, drawer.Get(), w, h);
  return h;
}
