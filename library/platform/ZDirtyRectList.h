// ZDirtyRectList.h
//
// A few rectangles that need repainting, kept apart so that two small changes far from
// each other (a meter on the left, another on the right) do not repaint everything
// between them as one bounding rectangle would. A rectangle inside a listed one adds
// nothing; one that overlaps or holds listed ones joins them; when the list is full the
// new rectangle joins the listed one whose bounding rectangle grows least. Works for any
// rectangle with left, top, right, bottom and IsEmpty() (inclusive or exclusive corners
// alike: only the comparisons matter, and the area is a measure for choosing).
//
//   ZDirtyRectList<ZRect> dirty;
//   dirty.Add(ZRect(0, 0, 9, 9));
//   dirty.Add(ZRect(500, 0, 509, 9));   // two rectangles
//   for (const ZRect& r : dirty) Paint(r);
//
// Not thread-safe: the owner's lock guards it.
#pragma once

#include <algorithm>
#include <cstdint>

template <class Rect, int Capacity = 8>
class ZDirtyRectList {
public:
  static_assert(Capacity >= 1);

  void Add(Rect r) {
    if (r.IsEmpty()) return;
    for (int i = 0; i < count_; ++i)
      if (Contains(items_[i], r)) return;
    // What r touches joins it, until nothing listed touches the grown rectangle.
    for (bool joined = true; joined;) {
      joined = false;
      for (int i = 0; i < count_; ++i)
        if (Overlaps(items_[i], r)) {
          r = Bounds(r, items_[i]);
          items_[i] = items_[--count_];
          joined = true;
          break;
        }
    }
    if (count_ < Capacity) {
      items_[count_++] = r;
      return;
    }
    int best = 0;
    int64_t growth = INT64_MAX;
    for (int i = 0; i < count_; ++i) {
      const int64_t g = Area(Bounds(items_[i], r)) - Area(items_[i]);
      if (g < growth) {
        growth = g;
        best = i;
      }
    }
    const Rect grown = Bounds(items_[best], r);
    items_[best] = items_[--count_];
    // The grown rectangle may now touch others: added again, it joins them.
    Add(grown);
  }

  void Clear() { count_ = 0; }
  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  const Rect& operator[](int i) const { return items_[i]; }
  const Rect* begin() const { return items_; }
  const Rect* end() const { return items_ + count_; }

private:
  static bool Contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  }
  static bool Overlaps(const Rect& a, const Rect& b) {
    Rect i = a;
    i.left = std::max(a.left, b.left);
    i.top = std::max(a.top, b.top);
    i.right = std::min(a.right, b.right);
    i.bottom = std::min(a.bottom, b.bottom);
    return !i.IsEmpty();
  }
  static Rect Bounds(const Rect& a, const Rect& b) {
    Rect u = a;
    u.left = std::min(a.left, b.left);
    u.top = std::min(a.top, b.top);
    u.right = std::max(a.right, b.right);
    u.bottom = std::max(a.bottom, b.bottom);
    return u;
  }
  static int64_t Area(const Rect& r) { return (int64_t(r.right) - r.left) * (int64_t(r.bottom) - r.top); }

  Rect items_[Capacity] = {};
  int count_ = 0;
};
