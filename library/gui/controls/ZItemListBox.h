// ZItemListBox.h
//
// The "listbox" of a GUI description: a list box owning its rows, one ZTextListItem per
// "item" child, with "selected" and "checkboxes" applied once the rows exist.
//
//   <listbox checkboxes="1" selected="2"><item text="A"/><item text="B" check="1"/></listbox>
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZListBox.h"

class ZListItemArray;

class ZItemListBox : public ZListBox {
public:
  ZItemListBox(ZControl* parent, const ZString& id);

  void LoadAttributes(ZXMLNode& node) override;

  ZListItemArray* rows;
};
