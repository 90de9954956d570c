/*
 * Fills a list box with one row for each "item" child of its description, then applies the
 * attributes that depend on those rows.
 */
#include "library/gui/controls/ZItemListBox.h"

#include "library/gui/controls/ZListItemArray.h"
#include "library/gui/controls/ZTextListItem.h"
#include "library/io/xml/ZXMLNode.h"

ZItemListBox::ZItemListBox(ZControl* parentControl, const ZString& controlId)
    : ZListBox(parentControl, controlId), rows(new ZListItemArray) {
  SetItemSource(rows, true);
}

void ZItemListBox::LoadAttributes(ZXMLNode& node) {
  ZListBox::LoadAttributes(node);
  options |= kOwnsSource;
  ZXMLSubItemIterator items;
  for (items.Start(&node, ZString("item")); items.Next();) {
    auto* row = new ZTextListItem;
    row->LoadAttributes(*items.Current());
    rows->Append(row);
  }
  // Now that the rows exist.
  if (node.HasAttribute("selected")) {
    // The base load has already tried "selected", but a first load had no rows then. With two
    // rows, 0 and 1 pass and 2 is ignored.
    const int32_t value = node.GetCachedAttribute().GetInt32();
    if (value >= 0 && value < GetCount() && value != GetSelected()) {
      Select(value, false);
    }
  }
  if (node.HasAttribute("checkboxes")) {
    if (node.GetCachedAttribute().GetInt32() & 1)
      listFlags |= kItemChecks;
    else
      listFlags = uint8_t(listFlags & ~kItemChecks);
  }
}
