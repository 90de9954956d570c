// ZDrawerObserver.h
//
// A seam for tests that compare another drawer's pictures with the bitmap drawer's: an
// observer installed for the process is told before and after each drawing operation of
// every bitmap drawer, with the operation's kind, where it may write and what it draws
// from, so a test knows which operation made each pixel (a line's smoothed pixels, a
// picture drawn smaller). Operations another operation makes (a gradient's rows, a
// graph's polygon) are not reported on their own.
//
//   struct Counter : ZDrawerObserver { ... };
//   Counter counter;
//   ZDrawerObserver::Install(&counter);
//   ... paint ...
//   ZDrawerObserver::Install(nullptr);
//
// Install on the GUI thread while nothing paints; the calls come on the painting thread.
// Without an observer an operation pays one relaxed load.
#pragma once

#include "library/core/string/ZColor.h"
#include "library/gui/graphics/ZBitmap.h"
#include "library/gui/graphics/ZRect.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZFont;
class ZString;

struct ZDrawerOperation {
  enum class Kind : uint8_t {
    kFill,           // FillRectangle
    kGradient,       // FillRectangleGradient
    kOutline,        // Rectangle
    kRoundedOutline, // RoundRectangle
    kRoundedFill,    // FillRoundRectangle
    kCircleOutline,  // Circle
    kDisc,           // FillCircle
    kTriangle,       // FillTriangle
    kPolygon,        // FillPolygon and the graphs
    kLine,           // Line, LineTo, LineToF
    kPolyLine,       // PolyLine, PolyLineF, PaintHorizontalPolyLine
    kBlit,           // BitBlt
    kPattern,        // PatBlt
    kMask,           // AlphaMask
    kText,           // DrawAlignedText
    kStretch,        // StretchBlt, StretchBltH, StretchBltV
    kRotated,        // RotatedBlt
    kArc,            // StretchBltArc
    kPixel,          // SetPixel
  };
  Kind kind = Kind::kFill;
  // The pixels it may write, before the clip: a rectangle's or picture's destination, a
  // shape's, line's or polygon's bounding box grown by its smoothing, a turned picture's
  // square grown by its corners.
  ZRect bounds;
  // Pictures: the source rectangle (inclusive) and the picture; the destination is bounds
  // (a turned picture's as given in destination).
  ZRect source;
  ZRect destination;
  const ZBitmap* picture = nullptr;
  int32_t radius = 0;
  int32_t blendOp = 0;
  uint8_t opacity = 255;
  ZColor color;
  // Text: its string, face and layout flags.
  const ZString* text = nullptr;
  ZFont* font = nullptr;
  uint8_t flags = 0;

  // The rectangle from the corners grown by `grow` on each side, held in the int32 range.
  static ZRect Box(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t grow = 0) {
    const auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return ZRect(held(std::min(left, right) - grow), held(std::min(top, bottom) - grow),
                 held(std::max(left, right) + grow), held(std::max(top, bottom) + grow));
  }
};

class ZDrawerObserver {
public:
  virtual ~ZDrawerObserver() = default;
  virtual void Before(ZBitmap& target, const ZDrawerOperation& operation) = 0;
  virtual void After(ZBitmap& target, const ZDrawerOperation& operation) = 0;

  static void Install(ZDrawerObserver* observer) { installed_.store(observer, std::memory_order_release); }
  static ZDrawerObserver* Installed() { return installed_.load(std::memory_order_acquire); }

private:
  static inline std::atomic<ZDrawerObserver*> installed_{nullptr};
};

// Reports one operation of a bitmap drawer to the installed observer around its drawing
// (the description is made only when one is installed, and only for the outermost
// operation of the thread).
class ZObservedDrawing {
public:
  template <class Describe>
  ZObservedDrawing(ZBitmap* target, Describe&& describe) {
    ZDrawerObserver* observer = ZDrawerObserver::Installed();
    if (!observer || !target) return;
    counted_ = true;
    if (Depth()++ > 0) return;
    observer_ = observer;
    target_ = target;
    Current() = describe();
    observer_->Before(*target_, Current());
  }
  ~ZObservedDrawing() {
    if (!counted_) return;
    --Depth();
    if (observer_) observer_->After(*target_, Current());
  }
  ZObservedDrawing(const ZObservedDrawing&) = delete;
  ZObservedDrawing& operator=(const ZObservedDrawing&) = delete;

private:
  static int32_t& Depth() {
    thread_local int32_t depth = 0;
    return depth;
  }
  // The outermost operation's description (one at a time per thread).
  static ZDrawerOperation& Current() {
    thread_local ZDrawerOperation operation;
    return operation;
  }
  ZDrawerObserver* observer_ = nullptr;
  ZBitmap* target_ = nullptr;
  bool counted_ = false;
};
