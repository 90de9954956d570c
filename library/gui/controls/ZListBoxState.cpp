// The list box's saved state (rows named by their ids) and its help page.
#include "library/gui/controls/ZListBox.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/controls/ZListItem.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

namespace {

// The length test is needed because the comparison covers only a.Length() characters: without it
// "r1" would match the start of "r10".
bool SameNoCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && CompareTextNoCase(a, 0, b, 0, a.Length()) == 0;
}

ZVariant Int(int32_t v) {
  ZVariant out;
  out.SetInt32(v);
  return out;
}

} // namespace

// Only the first row is asked, and its answer stands for the whole list. If that row has no id,
// the list counts as having none even when later rows do, and nothing is saved or restored by id.
bool ZListBox::HasIds() const {
  ZListItem* first = GetItem(0);
  return first && first->HasId();
}

// Scans from the top, so of two rows with equal ids only the first is found. An empty id gives -1,
// which is what LoadState relies on when an attribute is missing.
int32_t ZListBox::FindItemById(const ZString& id) const {
  if (id.IsEmpty() || !HasIds()) return -1;
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) {
    ZListItem* item = GetItem(i);
    if (item && SameNoCase(item->GetId(), id)) return i;
  }
  return -1;
}

bool ZListBox::SaveState(ZXMLNode& node) {
  bool stored = ZListControl::SaveState(node);
  if (GetCount() == 0 || !HasIds()) return stored;
  // The index may live in an integer bound by the owner and an index alone does not prove there is
  // a row, hence the test of the item.
  if (ZListItem* current = GetItem(*selected_)) {
    const ZString id = current->GetId();
    if (!id.IsEmpty()) {
      node.SetAttribute("selected", ZVariant::FromString(id));
      stored = true;
    }
  }
  const bool checks = HasItemChecks(), multi = (options & kMultiSelect) != 0;
  if (!checks && !multi) return stored;
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) {
    ZListItem* item = GetItem(i);
    if (!item) continue;
    const ZString id = item->GetId();
    const int32_t check = checks ? (item->GetState() & ZListItem::kCheckMask) : 0;
    const bool marked = multi && item->IsMarked();
    // Rows with neither check nor mark are left out; LoadState clears every row before reading the
    // entries, so absence means unchecked and unmarked. A row with an empty id could not be found
    // again.
    if (id.IsEmpty() || (check == 0 && !marked)) continue;
    ZXMLNode* entry = ZXMLNode::NewPooled(ZString("item"));
    entry->SetAttribute("id", ZVariant::FromString(id));
    if (check != 0) entry->SetAttribute("check", Int(check));
    // On an entry "selected" is the number 1 for a marked row, while on the list's own node the
    // same name holds the id of the selected row.
    if (marked) entry->SetAttribute("selected", Int(1));
    node.AppendChild(entry);
    stored = true;
  }
  return stored;
}

void ZListBox::LoadState(ZXMLNode& node) {
  ZListControl::LoadState(node);
  const int32_t n = GetCount();
  // The reset comes before the test for ids, so a list without ids still loses its checks and
  // marks here.
  for (int32_t i = 0; i < n; ++i) {
    if (ZListItem* item = GetItem(i)) {
      item->SetCheck(0);
      item->SetMarked(false);
    }
  }
  Invalidate();
  if (n == 0 || !HasIds()) return;
  ZString selectedId;
  node.GetAttributeString(selectedId, "selected", ZString());
  const int32_t index = FindItemById(selectedId);
  // With an unknown or missing id the current selection stays.
  if (index >= 0) Select(index, true);
  const bool checks = HasItemChecks(), multi = (options & kMultiSelect) != 0;
  if (!checks && !multi) return;
  ZXMLSubItemIterator entries;
  for (entries.Start(&node, ZString("item")); entries.Next();) {
    ZXMLNode* entry = entries.Current();
    ZString id;
    entry->GetAttributeString(id, "id", ZString());
    const int32_t row = FindItemById(id);
    if (row < 0) continue;
    ZListItem* item = GetItem(row);
    if (checks && item && item->IsCheckable()) {
      // GetCachedAttribute takes no name and reads what the HasAttribute call just before it
      // found, so the two must stay together. The mask below keeps a saved number from reaching
      // bits outside the check state.
      const int32_t check = entry->HasAttribute("check") ? entry->GetCachedAttribute().GetInt32() : 0;
      SetItemCheck(row, check & ZListItem::kCheckMask, true);
    }
    if (multi) SetItemMarked(row, entry->HasAttribute("selected") && entry->GetCachedAttribute().GetInt32() != 0, true);
  }
}

void ZListBox::GetHelpText(ZXMLNode& node) {
  ZListControl::GetHelpText(node);
  const bool multi = (options & kMultiSelect) != 0;
  node.SetAttribute("controlname", ZVariant::FromString(ZString(multi ? "Multi-selection listbox" : "Listbox")));
  auto line = [&](const char* text) {
    ZXMLNode* item = ZXMLNode::NewPooled(ZString("controlitem"));
    item->SetValue(ZVariant::FromString(ZString(text)));
    node.AppendChild(item);
  };
  line("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
       "checked/unchecked.");
  if (options & kItemMovable)
    line("<control>Left mouse button drag</control> changes the order of items by moving the selected item(s).");
  line("<control>Mouse-wheel</control> scrolls the view.");
  line("<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
       "selection.");
  line("<control>Space</control> checks or unchecks the selected item(s).");
  line("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
  if (multi) {
    line("<control>Click with Ctrl</control> inverts the items selection state.");
    line("<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
  }
}
