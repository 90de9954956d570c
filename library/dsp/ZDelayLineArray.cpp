/*
 * Grows and truncates the per-channel lines and the per-band arrays of lines. Both SetCount
 * methods append until the count is reached, and both Truncate methods share one template,
 * differing in how a removed record is emptied.
 */
#include "library/dsp/ZDelayLineArray.h"

#include "library/core/containers/ZArrayStorage.h"

namespace {

// The record arrays relocate their elements as bytes (ZInlineArray); lines and line arrays
// hold no pointer into themselves, so that is safe. Removal empties the records first.
template <class Array, class Record, class Empty>
void TruncateRecords(Array& items, int32_t count, Empty empty) {
  if (count < 0) count = 0;
  if (count >= items.Count()) return;
  for (int32_t i = count; i < items.Count(); ++i) {
    empty(items[i]);
    items[i].~Record();
  }
  // Removing from the end means no kept record has to move.
  const int32_t kept = count;
  while (items.Count() > kept) items.RemoveAt(items.Count() - 1, false);
  // Cutting five records to three leaves a capacity of 4.
  items.SetCapacity(ZArrayStorage::ShrinkTarget(kept, items.Capacity(), 2));
}

} // namespace

void ZDelayLineArray::SetCount(int32_t count, bool allowShrinking) {
  if (count < 0) count = 0;
  while (lines_.Count() < count) lines_.Emplace();
  if (count < lines_.Count() && allowShrinking) Truncate(count);
}

void ZDelayLineArray::Truncate(int32_t count) {
  TruncateRecords<ZInlineArray<ZDelayLine, 0>, ZDelayLine>(lines_, count, [](ZDelayLine& line) { line.Release(); });
}

void ZDelayLineArrayList::SetCount(int32_t count, bool allowShrinking) {
  if (count < 0) count = 0;
  while (bands_.Count() < count) bands_.Emplace();
  if (count < bands_.Count() && allowShrinking) Truncate(count);
}

void ZDelayLineArrayList::Truncate(int32_t count) {
  // Emptying a band releases its lines first; the band's destructor then calls Truncate(0) again,
  // which returns at once on a count of 0.
  TruncateRecords<ZInlineArray<ZDelayLineArray, 0>, ZDelayLineArray>(bands_, count,
                                                                      [](ZDelayLineArray& band) { band.Truncate(0); });
}
