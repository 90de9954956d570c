/*
 * Turns nested "item" elements into popup rows and submenus, and adds the stock separator and
 * reset rows. LoadRows calls itself for each nested level, and the menu settings are passed down
 * on the way.
 */
#include "library/gui/controls/ZMenu.h"

#include "library/gui/graphics/ZStandardIcons.h"
#include "library/io/xml/ZXMLNode.h"

#include <algorithm>

namespace {

// Bounds the recursion of LoadRows: a row at this depth is still added, but its nested items are
// skipped.
constexpr int32_t kMaxMenuDepth = 32;

void LoadRows(ZMenu& menu, ZXMLNode& node, int32_t depth) {
  ZXMLSubItemIterator items;
  for (items.Start(&node, ZString("item")); items.Next();) {
    ZXMLNode* item = items.Current();
    ZString text = item->HasAttribute("text") ? item->GetCachedAttribute().ToString() : ZString();
    int32_t icon = -1;
    // An unknown name gives at least 0, so -1 is left to mean that the item has no icon attribute.
    if (item->HasAttribute("icon")) icon = std::max(0, ZStandardIcons::FindByName(item->GetCachedAttribute().ToString()));
    int32_t command = item->HasAttribute("id") ? item->GetCachedAttribute().GetInt32() : 0;
    auto* row = new ZPopupRow(text, icon, command, 0);
    menu.AddRow(row);
    if (depth >= kMaxMenuDepth || !item->HasSubItem(ZString("item"))) continue;
    auto* sub = new ZMenu(&menu, ZString());
    // Settings are copied before the recursion, so deeper levels take them over from their parent
    // in turn.
    sub->options = menu.options;
    sub->singleColumn = menu.singleColumn;
    sub->listFlags = menu.listFlags;
    LoadRows(*sub, *item, depth + 1);
    row->SetSubmenu(sub, true);
  }
}

} // namespace

void ZMenu::AddSeparator() {
  if (RowCount() > 0) AddRow(ZPopupRow::MakeSeparator());
}

void ZMenu::AddResetRows(bool withHelp) {
  AddRow(new ZPopupRow(ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1));
  if (withHelp) AddRow(new ZPopupRow(ZString("Help"), ZString("Displays information about the parameter."), 30, 2));
}

void ZMenu::LoadAttributes(ZXMLNode& node) {
  // The base reads its attributes first, because LoadRows copies the resulting flags into the
  // submenus.
  ZListBox::LoadAttributes(node);
  LoadRows(*this, node, 0);
}
