/*
 * Builds the ticks of a graph axis and decides which of them get a label in the space at hand. The
 * setters and derived scales fill Ticks through Append with a position, where 0 to 1 spans the
 * axis, and a level, where 0 is the coarsest. LayoutLabels then measures the labels, places both
 * end ticks, and fits the others in from coarse to fine; ticks that find no room become grid
 * lines. Ticks is shared state that layouts also write to, so filling and layout both run under
 * the scale's lock. ZGraphScaleSet builds its scales on first use and forwards to them.
 */
#include "library/gui/controls/ZGraphScale.h"

#include "library/core/string/ZValueTexts.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/ui/ZContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kLabelFlags = ZContentRef::kVCenter | ZContentRef::kSingleLine;
// Tolerance for comparing positions, view limits and millisecond values that carry rounding
// errors.
constexpr double kEpsilon = 1e-10;

// The first of 5, 6, 8, 4, 9, 3, 2 that divides n; 0 when none does.
int32_t DivisorOf(int32_t n) {
  // The order sets the result: 30 gives 5 although 6 divides it too, and 16 gives 8, not 4. For 7
  // or 11 the result is 0.
  for (int32_t d : {5, 6, 8, 4, 9, 3, 2})
    if (n % d == 0) return d;
  return 0;
}

// Tests the coarsest step first, so a value on several steps gets the lowest level. With steps 50,
// 10 and 2, the value 100 is level 0, 30 is 1, 4 is 2 and 7 is 3. A zero step is skipped because a
// remainder by zero is undefined.
int8_t LevelOf(int64_t v, int64_t major, int64_t sub1, int64_t sub2) {
  if (major != 0 && v % major == 0) return 0;
  if (sub1 != 0 && v % sub1 == 0) return 1;
  if (sub2 != 0 && v % sub2 == 0) return 2;
  return 3;
}

// 0.25 s is 250 ms and passes; 0.0005 s is half a millisecond and fails.
bool WholeMilliseconds(double seconds) {
  const double ms = seconds * 1000.0;
  return std::fabs(ms - std::nearbyint(ms)) <= kEpsilon;
}

// A table value that is a multiple of a half: "7", "7.5".
ZString HalfStepText(double value) {
  // The small addition keeps a value that rounding left just under a whole number from dropping to
  // the number below.
  const int64_t whole = int64_t(std::floor(value + 1e-9));
  ZString text = ZString::Int(whole);
  if (value - double(whole) > 0.25) text.Append(".5");
  return text;
}

struct FrequencyEntry {
  double Hertz;
  int8_t Level;
};

// Entries must stay in ascending order, because ZFrequencyScale stops at the first one above its
// maximum.
std::vector<FrequencyEntry> FrequencyTable() {
  std::vector<FrequencyEntry> table;
  for (double decade : {1.0, 10.0, 100.0, 1000.0})
    for (int32_t half = 2; half <= 19; ++half) {
      // `half` counts half steps, so 2 to 19 stands for 1 to 9.5 within a decade. Odd counts are
      // the halves, at level 2: 15 in the decade of 100 is 750 Hz. Of the whole steps, 1, 2 and 5
      // are level 0 and the rest level 1.
      const int32_t m = half / 2;
      int8_t level = 2;
      if (half % 2 == 0) level = (m == 1 || m == 2 || m == 5) ? 0 : 1;
      table.push_back({decade * half * 0.5, level});
    }
  for (FrequencyEntry e : {FrequencyEntry{10000, 0}, {12000, 2}, {15000, 2}, {18000, 2}, {20000, 0}})
    table.push_back(e);
  return table;
}

// 750 becomes "750" and 1500 becomes "1.5k".
ZString FrequencyLabel(double hertz) {
  if (hertz < 1000.0) return HalfStepText(hertz);
  ZString text = HalfStepText(hertz / 1000.0);
  text.Append("k");
  return text;
}

// Pixel sums are made in 64 bits and saturate here instead of wrapping around.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A label placed by a layout: its tick and pixel span. The labels are made from these once
// the layout ends, so a placement copies only these small records, never finished labels.
thread_local size_t t_placedCopies = 0;
struct Placed {
  double Pixel = 0.0;
  int32_t Start = 0;
  int32_t End = 0;
  const ZGraphScaleTick* Tick = nullptr;

  Placed() = default;
  Placed(double pixel, int32_t start, int32_t end, const ZGraphScaleTick* tick)
      : Pixel(pixel), Start(start), End(end), Tick(tick) {}
  // Declaring the copy operations suppresses the implicit moves, so a record passed on as a
  // temporary is counted too.
  Placed(const Placed& o) : Pixel(o.Pixel), Start(o.Start), End(o.End), Tick(o.Tick) { ++t_placedCopies; }
  Placed& operator=(const Placed& o) {
    Pixel = o.Pixel, Start = o.Start, End = o.End, Tick = o.Tick;
    ++t_placedCopies;
    return *this;
  }
};

// The placed labels in axis order, indexed by position: a treap ordered by position alone
// (each node keeps the size of its subtree), so a placement in the middle moves no record.
// An array would move every record behind the place, which is quadratic in the worst case
// (interleaved zero-size labels up to the 20,000-tick cap).
class PlacedSequence {
public:
  // A layout places each tick at most once, so with the tick count as capacity the nodes never
  // regrow, which would copy records and raise the count.
  explicit PlacedSequence(size_t capacity) { nodes_.reserve(capacity); }

  size_t Size() const { return root_ < 0 ? 0 : nodes_[size_t(root_)].Size; }

  // `index` must be below Size(), otherwise the walk runs off the tree. It is relative to the
  // current subtree: with 3 records on the left, index 5 becomes index 1 on the right.
  const Placed& At(size_t index) const {
    int32_t n = root_;
    for (;;) {
      const Node& node = nodes_[size_t(n)];
      const size_t left = SizeOf(node.Left);
      if (index < left) {
        n = node.Left;
      } else if (index == left) {
        return node.Value;
      } else {
        index -= left + 1;
        n = node.Right;
      }
    }
  }

  // The first index whose pixel is not below `pixel`, with the steps of a binary search over
  // the sequence (std::lower_bound's), so the place found is the array's for any order.
  size_t LowerBound(double pixel) const {
    size_t first = 0, count = Size();
    while (count > 0) {
      const size_t step = count / 2;
      if (At(first + step).Pixel < pixel) {
        first += step + 1;
        count -= step + 1;
      } else {
        count = step;
      }
    }
    return first;
  }

  // `index` may be 0 to Size(). The tree is cut before that place and joined again around the new
  // node.
  void Insert(size_t index, const Placed& value) {
    // A fixed generator: the same ticks give the same tree, so a layout costs the same
    // each time.
    seed_ = seed_ * 1664525u + 1013904223u;
    nodes_.push_back(Node{value, -1, -1, 1, seed_});
    const int32_t added = int32_t(nodes_.size() - 1);
    int32_t left = -1, right = -1;
    Split(root_, index, left, right);
    root_ = Merge(Merge(left, added), right);
  }

  // Walks with its own stack of ancestors whose left side is being visited, so it needs no parent
  // links.
  template <typename F> void ForEachInOrder(F&& f) const {
    std::vector<int32_t> path;
    int32_t n = root_;
    while (n >= 0 || !path.empty()) {
      for (; n >= 0; n = nodes_[size_t(n)].Left) path.push_back(n);
      n = path.back();
      path.pop_back();
      f(nodes_[size_t(n)].Value);
      n = nodes_[size_t(n)].Right;
    }
  }

private:
  // Links are indexes into nodes_, with -1 for none. Size includes the node itself, and a parent's
  // Priority is never below a child's, which keeps the expected depth logarithmic.
  struct Node {
    Placed Value;
    int32_t Left, Right;
    size_t Size;
    uint32_t Priority;
  };

  size_t SizeOf(int32_t n) const { return n < 0 ? 0 : nodes_[size_t(n)].Size; }
  // Has to follow each change of a link, children before parents, since At and Split steer by
  // these sizes.
  void Update(int32_t n) {
    Node& node = nodes_[size_t(n)];
    node.Size = 1 + SizeOf(node.Left) + SizeOf(node.Right);
  }
  // The first `count` records of `n` into `left`, the rest into `right`.
  void Split(int32_t n, size_t count, int32_t& left, int32_t& right) {
    if (n < 0) {
      left = right = -1;
      return;
    }
    Node& node = nodes_[size_t(n)];
    if (SizeOf(node.Left) < count) {
      // This node and its left subtree go to the left part, so the right subtree owes only the
      // remainder: with 2 records on the left and a count of 4, it gives 1. The child index is
      // passed by value, so the recursion may overwrite the link it came from.
      Split(node.Right, count - SizeOf(node.Left) - 1, nodes_[size_t(n)].Right, right);
      left = n;
    } else {
      Split(node.Left, count, left, nodes_[size_t(n)].Left);
      right = n;
    }
    Update(n);
  }
  // All records of `a` must come before those of `b`; the root with the higher priority stays on
  // top.
  int32_t Merge(int32_t a, int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (nodes_[size_t(a)].Priority > nodes_[size_t(b)].Priority) {
      const int32_t right = Merge(nodes_[size_t(a)].Right, b);
      nodes_[size_t(a)].Right = right;
      Update(a);
      return a;
    }
    const int32_t left = Merge(a, nodes_[size_t(b)].Left);
    nodes_[size_t(b)].Left = left;
    Update(b);
    return b;
  }

  std::vector<Node> nodes_;
  int32_t root_ = -1;
  uint32_t seed_ = 0x9e3779b9u;
};

} // namespace

// The counter belongs to the calling thread, so read it on the thread that ran the layout. A
// layout that returns early for lack of ticks leaves the previous count.
size_t ZGraphScale::LastLayoutRecordCopies() { return t_placedCopies; }

void ZGraphScale::Clear() {
  ZScopedLock hold(lock_);
  Ticks.clear();
}

// The caller holds lock_. At kMaxTicks nothing is added and false tells the filling loops to stop,
// keeping the ticks made so far.
bool ZGraphScale::Append(double position, const ZString& label, int8_t level) {
  if (Ticks.size() >= kMaxTicks) return false;
  ZContentRef content;
  content.FromText(label, kLabelFlags);
  Ticks.emplace_back(position, content, level);
  return true;
}

// Splits a major step into two finer steps and the increment that the tick loops advance by. Each
// result divides the one before it, so stepping from a multiple of the major step meets every
// later multiple. All results are at least 1, which the loops need to end.
void ZGraphScale::SubdivideStep(int32_t major, int32_t& sub1, int32_t& sub2, int32_t& increment) {
  sub1 = sub2 = increment = 1;
  if (major < 10) return;
  switch (major) {
    case 10:
    case 12: sub1 = 2; return;
    case 20:
    case 25: sub1 = 5; return;
    case 50: sub1 = 10, sub2 = 2; return;
    case 60:
    case 100: sub1 = 20, sub2 = 5; return;
    case 180: sub1 = 60, sub2 = 10, increment = 2; return;
    default: break;
  }
  // 200 is divided by 5, 5 and 8, giving 40, 8 and an increment of 1. A step without a divisor,
  // such as 11, keeps major ticks only; 35 stops after 7.
  const int32_t d1 = DivisorOf(major);
  if (d1 == 0) {
    sub1 = sub2 = increment = major;
    return;
  }
  sub1 = major / d1;
  const int32_t d2 = DivisorOf(sub1);
  if (d2 == 0) {
    sub2 = increment = sub1;
    return;
  }
  sub2 = sub1 / d2;
  const int32_t d3 = DivisorOf(sub2);
  increment = d3 == 0 ? sub2 : sub2 / d3;
}

// An empty or reversed range leaves no ticks. With `toEnd`, `max` is not labelled: the loop stops
// before it and a tick with empty text closes the axis at 1.
void ZGraphScale::SetIntegers(int32_t min, int32_t max, int32_t major, const char* suffix, bool toEnd) {
  ZScopedLock hold(lock_);
  Ticks.clear();
  if (min >= max) return;
  major = std::max(major, 1);
  int32_t sub1, sub2, increment;
  SubdivideStep(major, sub1, sub2, increment);
  const double scale = 1.0 / (double(max) - double(min));
  // The 64-bit counter can step past the largest 32-bit value, so a `max` at that limit still ends
  // the loop.
  for (int64_t v = min; toEnd ? v < max : v <= max; v += increment) {
    ZString label = ZString::Int(v);
    if (suffix) label.Append(suffix);
    if (!Append(double(v - min) * scale, label, LevelOf(v, major, sub1, sub2))) return;
  }
  if (toEnd) Append(1.0, ZString(), 0);
}

void ZGraphScale::SetPercentTicks(int32_t min, int32_t max, int32_t major) { SetIntegers(min, max, major, "%", false); }
void ZGraphScale::SetIntegerTicks(int32_t min, int32_t max, int32_t major) { SetIntegers(min, max, major, nullptr, false); }
void ZGraphScale::SetIntegerTicksToEnd(int32_t min, int32_t max, int32_t major) {
  SetIntegers(min, max, major, nullptr, true);
}

// Labels the start of each step: a count of 4 puts 1 to 4 at 0, 0.25, 0.5 and 0.75, and an
// unlabelled tick at 1.
void ZGraphScale::SetStepTicks(int32_t count) {
  ZScopedLock hold(lock_);
  Ticks.clear();
  if (count < 1) return;
  for (int32_t k = 1; k <= count; ++k)
    if (!Append(double(k - 1) / double(count), ZString::Int(k), 0)) return;
  Append(1.0, ZString(), 0);
}

// Adds behind the existing ticks without sorting. LayoutLabels treats the first and last tick as
// the ends of the axis, so the order of the calls matters.
bool ZGraphScale::AddTick(double position, const ZString& label, int8_t level) {
  ZScopedLock hold(lock_);
  return Append(position, label, level);
}

bool ZGraphScale::AddTick(double position, const ZContentRef& label) {
  ZScopedLock hold(lock_);
  if (Ticks.size() >= kMaxTicks) return false;
  Ticks.emplace_back(position, label, int8_t(0));
  return true;
}

void ZGraphScale::SetLinearTicks(const ZGraphScaleRange& range) {
  ZScopedLock hold(lock_);
  Ticks.clear();
  // The magnitude limit keeps the rounded ends in integer range.
  if (!(range.Min < range.Max - kEpsilon) || std::fabs(range.Min) > 1e9 || std::fabs(range.Max) > 1e9) return;
  const int32_t major = std::max(range.MajorStep, 1);
  ZString suffix;
  if (range.Unit.Length() > 0) {
    suffix = ZString(" ");
    suffix.Append(range.Unit);
  }
  const int64_t top = int64_t(std::nearbyint(range.Max));
  int64_t first = int64_t(std::nearbyint(range.Min));
  // For a range across zero, the start moves up to a multiple of the major step, so that zero and
  // the major values are met. From -50 with step 11 the remainder is -6 and the start becomes -44;
  // counting from -50 by 11 would miss them all.
  if (top >= 0 && first < 0) first -= first % major;
  int32_t sub1, sub2, increment;
  SubdivideStep(major, sub1, sub2, increment);
  const double scale = 1.0 / (range.Max - range.Min);
  for (int64_t v = first; v <= top; v += increment) {
    ZString label = ZString::Int(v);
    label.Append(suffix);
    if (!Append((double(v) - range.Min) * scale, label, LevelOf(v, major, sub1, sub2))) return;
  }
}

void ZGraphScale::SetTimeTicks(double minSeconds, double maxSeconds, double stepSeconds, double endSeconds) {
  ZScopedLock hold(lock_);
  Ticks.clear();
  // Beyond about 23 days the millisecond texts leave their integer range.
  constexpr double kLimit = 2e6;
  if (!(maxSeconds > minSeconds) || !(stepSeconds > 0.0) || std::fabs(minSeconds) > kLimit ||
      std::fabs(maxSeconds) > kLimit || stepSeconds > kLimit)
    return;
  // An end equal to 1.7e308, not above the minimum or beyond the limit is replaced by the maximum.
  if (endSeconds == 1.7e308 || !(endSeconds > minSeconds) || endSeconds > kLimit) endSeconds = maxSeconds;
  // Whole milliseconds are counted as integers, so the remainders that choose the levels are
  // exact. A step of 0.5 s is 500, with finer steps 100 and 20 and an increment of 4.
  if (WholeMilliseconds(maxSeconds) && WholeMilliseconds(minSeconds) && WholeMilliseconds(stepSeconds)) {
    const int64_t minMs = int64_t(std::nearbyint(minSeconds * 1000.0));
    const int64_t stepMs = std::max<int64_t>(int64_t(std::nearbyint(stepSeconds * 1000.0)), 1);
    const int64_t endMs = int64_t(std::nearbyint(endSeconds * 1000.0));
    int32_t sub1, sub2, increment;
    SubdivideStep(int32_t(stepMs), sub1, sub2, increment);
    const bool exact = int64_t(std::nearbyint(maxSeconds * 1000.0)) < 10001;
    const double scale = 1.0 / (endSeconds * 1000.0 - double(minMs));
    for (int64_t t = minMs; t <= endMs; t += increment)
      if (!Append(double(t - minMs) * scale, FormatMilliseconds(int32_t(t), exact), LevelOf(t, stepMs, sub1, sub2)))
        return;
    return;
  }
  const double span = maxSeconds - minSeconds;
  for (int64_t k = 0;; ++k) {
    // Multiplying by k instead of adding the step each time keeps rounding errors from building
    // up.
    const double x = minSeconds + double(k) * stepSeconds;
    if (x > maxSeconds) return;
    if (!Append((x - minSeconds) / span, FormatMilliseconds(int32_t(std::nearbyint(x * 1000.0)), true), 0)) return;
  }
}

// Orientation 1 is horizontal, any other value vertical. New labels are added behind those already
// in `layout`, while its grid lines are replaced. Without ticks it returns false and leaves
// `layout` alone.
bool ZGraphScale::LayoutLabels(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t orientation, ZGraphScaleLayout& layout, const ZGraphScaleOptions& options,
                               double viewStart, double viewEnd, int32_t fontIndex) {
  ZScopedLock hold(lock_);
  if (Ticks.empty()) return false;
  const bool horizontal = orientation == 1;

  const bool zoomed = std::fabs(viewStart) >= kEpsilon || std::fabs(viewEnd - 1.0) >= kEpsilon;
  double offset = 0.0, factor = 1.0;
  int32_t maxLevel = 0;
  if (zoomed) {
    const double span = viewEnd - viewStart;
    offset = -viewStart;
    factor = 1.0 / span;
    // The narrower the view, the finer the levels that may have labels. A view from 0.2 to 0.5 has
    // a span of 0.3, so levels 0 and 1 take part, and position 0.35 lands at 0.5 of the view.
    maxLevel = span > 0.5 ? 0 : span > 0.25 ? 1 : span > 0.1 ? 2 : 3;
  }

  for (ZGraphScaleTick& tick : Ticks) {
    if (tick.Level > maxLevel) continue;
    if (!options.ShowLabels || tick.Label.IsNull()) {
      tick.Size = 0;
      continue;
    }
    // A font index of -1 keeps each label's own font. Otherwise a label is made private before the
    // change, and only if its font differs.
    if (fontIndex != -1 && tick.Label->FontIndex != fontIndex) tick.Label.MakePrivate()->FontIndex = fontIndex;
    int32_t w = 0, h = 0;
    tick.Label->GetSize(tick.Label, drawer, w, h);
    tick.Size = horizontal ? w : h;
  }

  // A vertical axis is laid out as distance upward from the bottom, so the placement code is the
  // same for both directions; the result is flipped at the end.
  const int32_t lo = horizontal ? left : 0;
  const int32_t hi = horizontal ? right : Clamp32(int64_t(bottom) - top);
  const double extent = double(hi) - double(lo);
  auto locate = [&](ZGraphScaleTick& tick) {
    tick.ViewPosition = (tick.Position + offset) * factor;
    tick.Pixel = tick.ViewPosition * extent + double(lo);
  };
  // Pixels far outside the axis (an extreme zoom) saturate instead of overflowing.
  auto whole = [](double pixel) { return std::isnan(pixel) ? 0 : int32_t(std::clamp(pixel, -1e9, 1e9)); };

  t_placedCopies = 0;
  PlacedSequence placed(Ticks.size());
  auto record = [&](size_t at, const ZGraphScaleTick& tick, int32_t start, int32_t end) {
    placed.Insert(at, Placed(tick.Pixel, start, end, &tick));
  };

  int32_t visible = 0;
  ZGraphScaleTick& first = Ticks.front();
  locate(first);
  {
    // The first label begins at its pixel and the last one ends at its pixel, while the others are
    // centred. Ends are inclusive: start 0 and size 30 give end 29.
    const int32_t start = whole(first.Pixel);
    const int32_t end = Clamp32(int64_t(start) + first.Size - 1);
    record(0, first, start, end);
    if (start <= hi && lo <= end) visible = 1;
  }
  const size_t count = Ticks.size();
  if (count >= 2) {
    ZGraphScaleTick& last = Ticks.back();
    locate(last);
    const int32_t end = whole(last.Pixel);
    const int32_t start = Clamp32(int64_t(end) - last.Size + 1);
    // Both end labels are recorded even when out of view, so the search below has at least two
    // records to compare with.
    record(1, last, start, end);
    if (!(start > hi || end < lo)) ++visible;
  }

  std::vector<ZGraphScaleGridLine> grid;
  // Pixel holds the view position for now and becomes a real pixel in the last loop. In a zoomed
  // view, lines outside 0 to 1 are dropped.
  auto gridLine = [&](const ZGraphScaleTick& tick) {
    if (!zoomed || (tick.ViewPosition >= 0.0 && tick.ViewPosition < 1.0))
      grid.push_back({tick.ViewPosition, tick.Position});
  };
  if (count >= 3) {
    // Going level by level gives coarse labels their room before finer ones can take it.
    for (int32_t level = 0; level <= maxLevel; ++level)
      for (size_t i = 1; i + 1 < count; ++i) {
        ZGraphScaleTick& tick = Ticks[i];
        if (tick.Level != level) continue;
        locate(tick);
        const int32_t start = whole(tick.Pixel) - tick.Size / 2;
        const int32_t end = Clamp32(int64_t(start) + tick.Size - 1);
        if (int64_t(start) + tick.Size <= lo || start > hi) continue;
        ++visible;
        const size_t insertAt = placed.LowerBound(tick.Pixel - kEpsilon);
        // Limited so that a right neighbour exists: a place behind the last record is checked
        // against the last two.
        const size_t leftIndex = std::min(insertAt == 0 ? 0 : insertAt - 1, placed.Size() - 2);
        // With a left label ending at 29, a right one starting at 171 and a gap of 4, a label from
        // 85 to 114 fits because 33 to 167 is free.
        const int64_t freeStart = int64_t(placed.At(leftIndex).End) + options.Gap;
        const int64_t freeEnd = int64_t(placed.At(leftIndex + 1).Start) - options.Gap;
        if (start >= freeStart && end <= freeEnd)
          record(insertAt, tick, start, end);
        else
          gridLine(tick);
      }
    // The next finer level gets grid lines but no labels.
    for (size_t i = 1; i + 1 < count; ++i) {
      ZGraphScaleTick& tick = Ticks[i];
      if (tick.Level != maxLevel + 1) continue;
      locate(tick);
      gridLine(tick);
    }
  }

  // Labels from earlier calls stay in front and must not be flipped again, so the second loop
  // starts here.
  const size_t firstLabel = layout.Labels.size();
  layout.Labels.reserve(firstLabel + placed.Size());
  placed.ForEachInOrder([&](const Placed& p) {
    const ZGraphScaleTick& tick = *p.Tick;
    ZGraphScaleLabel label{tick.Label, tick.Pixel, tick.Position, tick.ViewPosition, tick.Size, 0, 0, -1, -1};
    (horizontal ? label.Left : label.Top) = p.Start;
    (horizontal ? label.Right : label.Bottom) = p.End;
    layout.Labels.push_back(std::move(label));
  });
  for (size_t i = firstLabel; i < layout.Labels.size(); ++i) {
    ZGraphScaleLabel& label = layout.Labels[i];
    if (horizontal) {
      label.Top = top;
      label.Bottom = bottom;
    } else {
      label.Left = left;
      label.Right = right;
      label.Pixel = double(bottom) - label.Pixel;
      // Saved because the next line overwrites Top. With bottom 200, a span of 0 to 29 becomes 171
      // to 200.
      const int32_t oldTop = label.Top;
      label.Top = Clamp32(int64_t(bottom) - label.Bottom);
      label.Bottom = Clamp32(int64_t(bottom) - oldTop);
    }
  }
  for (ZGraphScaleGridLine& line : grid)
    line.Pixel = horizontal ? line.Pixel * extent + double(lo) : double(bottom) - line.Pixel * extent;
  layout.GridLines = std::move(grid);
  // True when the view covers at least a fifth of the axis or more than three ticks fell inside
  // it, whether or not they got a label.
  return viewEnd - viewStart >= 0.2 - kEpsilon || visible > 3;
}

ZDecibelScale::ZDecibelScale(int32_t maxDb) {
  ZScopedLock hold(GetLock());
  Append(0.0, ZString("silence"), 0);
  static constexpr int8_t kLevels[6] = {0, 2, 2, 1, 2, 2};
  // The absolute value keeps the table index from going negative: -9 gives 3 and so level 1, and
  // multiples of 6 are level 0.
  for (int64_t d = -120; d <= maxDb; ++d) {
    ZString label = ZString::Int(d);
    label.Append(" dB");
    // The exponent is 0 at maxDb, which puts it at 1; 6 dB lower lands at about 0.71.
    const double position = std::sqrt(std::exp(double(d - maxDb) * 0.11512925464970228));
    if (!Append(position, label, kLevels[(d < 0 ? -d : d) % 6])) return;
  }
}

// A range that is not positive and ascending is replaced by 20 to 20000. Positions are
// logarithmic, so each factor of ten takes equal width: in that range 200 Hz sits at one third.
ZFrequencyScale::ZFrequencyScale(int32_t minHz, int32_t maxHz) : min_(minHz), max_(maxHz) {
  if (!(minHz > 0 && maxHz > minHz)) {
    min_ = 20.0;
    max_ = 20000.0;
  }
  ZScopedLock hold(GetLock());
  const double lo = std::log(min_);
  const double scale = 1.0 / (std::log(max_) - lo);
  static const std::vector<FrequencyEntry> table = FrequencyTable();
  for (const FrequencyEntry& entry : table) {
    const double rounded = std::nearbyint(entry.Hertz);
    if (rounded < min_) continue;
    if (rounded > max_) break;
    Append((std::log(entry.Hertz) - lo) * scale, FrequencyLabel(entry.Hertz), entry.Level);
  }
}

// The lower bound keeps zero and negative input away from the logarithm. Values outside the range
// give positions below 0 or above 1.
double ZFrequencyScale::Position(double hertz) const {
  return (std::log(std::max(hertz, 1e-30)) - std::log(min_)) / (std::log(max_) - std::log(min_));
}

ZBarBeatScale::ZBarBeatScale() {
  ZScopedLock hold(GetLock());
  double p = 0.0;
  for (int32_t bar = 1; bar <= 4; ++bar) {
    Append(p, ZString::Int(bar), 0);
    for (int32_t beat = 2; beat <= 4; ++beat) {
      // A sixteenth is exact in binary, so the sums carry no error: "1.2" is at 0.0625 and bar 2
      // at exactly 0.25.
      p += 0.0625;
      ZString label = ZString::Int(bar);
      label.Append(".");
      label.Append(ZString::Int(beat));
      Append(p, label, 1);
    }
    p += 0.0625;
  }
  Append(1.0, ZString(), 0);
}

ZGraphScaleSet::~ZGraphScaleSet() {
  // Releases the scales from the highest kind down; a kind that was never laid out is still null,
  // which reset accepts.
  for (int32_t kind = 9; kind >= 1; --kind) scales_[kind - 1].reset();
}

bool ZGraphScaleSet::LayoutLabels(ZDrawer* drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  int32_t orientation, ZGraphScaleLayout& layout, const ZGraphScaleOptions& options,
                                  double viewStart, double viewEnd, int32_t fontIndex) {
  // Other kinds are refused before the array is indexed, leaving `layout` unchanged. A valid kind
  // is built on its first layout and kept, so changing Kind back and forth does not rebuild it.
  if (Kind < 1 || Kind > 9) return false;
  std::unique_ptr<ZGraphScale>& scale = scales_[Kind - 1];
  if (!scale) {
    struct Described {
      double Min, Max;
      int32_t Step;
      const char* Unit;
    };
    static constexpr Described kRanges[6] = {{-48, 48, 6, "dB"}, {-80, 0, 10, "dB"}, {-40, 0, 10, "dB"},
                                             {-18, 9, 3, "LU"},  {-36, 18, 6, "LU"}, {-54, 27, 9, "LU"}};
    if (Kind == 1 || Kind == 2) {
      scale = std::make_unique<ZGraphScale>();
      scale->SetPercentTicks(Kind == 1 ? 0 : -100, 100, 20);
    } else if (Kind == 3) {
      scale = std::make_unique<ZDecibelScale>(0);
    } else {
      // Kinds 4 to 9 map to entries 0 to 5: kind 4 runs from -48 to 48 dB in steps of 6.
      const Described& d = kRanges[Kind - 4];
      scale = std::make_unique<ZGraphScale>(ZGraphScaleRange{d.Min, d.Max, d.Step, ZString(d.Unit)});
    }
  }
  return scale->LayoutLabels(drawer, left, top, right, bottom, orientation, layout, options, viewStart, viewEnd,
                             fontIndex);
}
