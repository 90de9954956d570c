// ZListItemArray.h
//
// The item source over an array of rows. A new array source makes its own array and owns
// it with its rows; over a caller's array (ZDirectItemSource) it owns array and rows only
// when told so, else it only forgets them.
//
//   ZListItemArray rows;
//   rows.Append(row);                       // rows owns the row now
//   rows.MoveItem(0, 3);
//
// GUI thread.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/controls/ZListItemSource.h"

using ZListItemPointers = ZInlineArray<ZListItem*, 0>;

class ZListItemArray : public ZListItemSource {
public:
  ZListItemArray();
  // Over the caller's array; `owned`: the source deletes the rows and the array.
  ZListItemArray(ZListItemPointers* items, bool owned);
  ~ZListItemArray() override;
  ZListItemArray(const ZListItemArray&) = delete;
  ZListItemArray& operator=(const ZListItemArray&) = delete;

  int32_t GetCount() override;
  ZListItem* GetItem(int32_t index) override;
  int32_t IndexOf(ZListItem* item) override;
  bool MoveItem(int32_t from, int32_t to) override;

  // Appends a row (owned when the source owns its rows).
  void Append(ZListItem* item);
  // Deletes (when owned) and removes every row.
  void Clear();
  ZListItemPointers* GetArray() const { return items_; }

private:
  ZListItemPointers* items_;
  bool owned_;
};
