// ZMeterIndicator.h
//
// What a level meter (ZMeter) paints over its dim background: a span of levels from one
// record to another, in one zone colour (the plain indicator and its zone kinds) or in two
// or three colour zones split at thresholds. A record is a double the owner writes (the
// indicator's own, or one the owner points it at); Update copies both into the levels
// that Paint draws.
//
//   auto* level = new ZMeterIndicator2;
//   level->to.Bind(&peakLevel);            // the owner's double
//   meter->AddIndicator(level);            // owned by the meter
//
// GUI thread (the owner writes the records from its GUI-side update).
#pragma once

#include "library/core/string/ZColor.h"

#include <cstdint>

class ZDrawer;
class ZMeter;

// A level the owner feeds: its own double, or one it points the record at.
struct ZMeterRecord {
  ZMeterRecord() = default;
  // A copy reads its own double where the original read its own.
  ZMeterRecord(const ZMeterRecord& other)
      : own(other.own), current(other.current == &other.own ? &own : other.current), changed(other.changed) {}
  ZMeterRecord& operator=(const ZMeterRecord& other) {
    own = other.own;
    current = other.current == &other.own ? &own : other.current;
    changed = other.changed;
    return *this;
  }
  void Bind(const double* source) { current = source ? source : &own; }
  double Read() const { return *current; }
  void Write(double x) {
    own = x;
    changed = true;
  }
  double own = 0.0;
  const double* current = &own;
  bool changed = true;
};

class ZMeterIndicator {
public:
  virtual ~ZMeterIndicator() = default;
  // Paints the span from..to in the meter's own colour.
  virtual void Paint(ZMeter& meter, ZDrawer& drawer);
  // The levels from the records.
  virtual void Update();

  bool enabled = true;
  double fromLevel = 0.0;
  double toLevel = 0.0;
  ZMeterRecord from;
  ZMeterRecord to;
};

// Zone 1 up to the threshold, zone 2 above it.
class ZMeterIndicator2 : public ZMeterIndicator {
public:
  ZMeterIndicator2() = default;
  void Paint(ZMeter& meter, ZDrawer& drawer) override;

  int32_t colorIndex[2] = {1, 2};
  // 0xAARRGGBB; alpha 0: the style colour of the zone's index.
  uint32_t color[2] = {0xFFFFFF, 0xFFFFFF};
  double threshold = 0.5;
};

// Three zones split at t1 and t2.
class ZMeterIndicator3 : public ZMeterIndicator {
public:
  void Paint(ZMeter& meter, ZDrawer& drawer) override;

  int32_t colorIndex[3] = {1, 2, 3};
  uint32_t color[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  double t1 = 0.5;
  double t2 = 0.75;
};
