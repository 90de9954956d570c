// ZListItemSource.h
//
// Where a list box takes its rows from: a count, the row at an index, the index of a row
// and moving a row (both indexes clamped; the rows between shift by one). Update runs
// before the list counts, measures or paints (sources that list something outside bring
// themselves up to date there).
//
//   ZListItemArray* rows = new ZListItemArray;       // owns its rows
//   rows->Append(new ZPopupRow(ZString("Copy")));
//   list->SetItemSource(rows, true);
//
// GUI thread.
#pragma once

#include <cstdint>

class ZListItem;

class ZListItemSource {
public:
  virtual ~ZListItemSource() = default;
  virtual void Update() {}
  virtual int32_t GetCount() = 0;
  // The row at the index; null outside the list.
  virtual ZListItem* GetItem(int32_t index) = 0;
  // The first index of the row, -1 when absent.
  virtual int32_t IndexOf(ZListItem* item) = 0;
  virtual bool MoveItem(int32_t from, int32_t to) = 0;
};
