/*
 * Keeps list rows in a pointer array and answers the list's questions by index. The ownership flag
 * set at construction decides whether Clear and the destructor delete the rows or leave them to
 * the caller.
 */
#include "library/gui/controls/ZListItemArray.h"

#include "library/gui/controls/ZListItem.h"

#include <algorithm>

ZListItemArray::ZListItemArray() : items_(new ZListItemPointers), owned_(true) {}

ZListItemArray::ZListItemArray(ZListItemPointers* items, bool owned) : items_(items), owned_(owned) {}

ZListItemArray::~ZListItemArray() {
  // A borrowed array is left untouched, entries included; Clear would empty it for its owner too.
  if (!owned_) return;
  Clear();
  delete items_;
}

void ZListItemArray::Clear() {
  if (!items_) return;
  if (owned_)
    for (ZListItem* item : *items_) delete item;
  items_->Clear();
}

int32_t ZListItemArray::GetCount() { return items_ ? items_->Count() : 0; }

ZListItem* ZListItemArray::GetItem(int32_t index) {
  return items_ && index >= 0 && index < items_->Count() ? (*items_)[index] : nullptr;
}

int32_t ZListItemArray::IndexOf(ZListItem* item) {
  if (!items_) return -1;
  for (int32_t i = 0; i < items_->Count(); ++i)
    if ((*items_)[i] == item) return i;
  return -1;
}

bool ZListItemArray::MoveItem(int32_t from, int32_t to) {
  int32_t n = GetCount();
  // Leaves early for an empty or null array, where the upper bound n - 1 would be -1.
  if (n == 0) return true;
  from = std::clamp(from, 0, n - 1);
  to = std::clamp(to, 0, n - 1);
  ZListItem* moving = (*items_)[from];
  items_->RemoveAt(from);
  // `to` counts in the finished order: moving 0 to 2 in A B C D removes A, then inserts it at 2,
  // giving B C A D.
  items_->Insert(to, moving);
  return true;
}

void ZListItemArray::Append(ZListItem* item) {
  if (!items_) items_ = new ZListItemPointers;
  items_->Append(item);
}
