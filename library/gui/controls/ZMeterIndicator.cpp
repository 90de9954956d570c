/*
 * Copies the records into plain levels in Update, then paints the span between them through the
 * meter, cut at the thresholds.
 */
#include "library/gui/controls/ZMeterIndicator.h"

#include "library/gui/controls/ZMeter.h"
#include "library/gui/graphics/ZDrawer.h"

#include <algorithm>

void ZMeterIndicator::Update() {
  fromLevel = from.Read();
  toLevel = to.Read();
}

void ZMeterIndicator::Paint(ZMeter& meter, ZDrawer& drawer) {
  meter.PaintZone(drawer, fromLevel, toLevel, meter.ZoneColor(drawer, 1, 0));
}

// With levels 0 to 0.7 and threshold 0.5, the zones are 0 to 0.5 and 0.5 to 0.7. If fromLevel is
// above the threshold, the first span is reversed and MapSpan drops it.
void ZMeterIndicator2::Paint(ZMeter& meter, ZDrawer& drawer) {
  meter.PaintZone(drawer, fromLevel, std::min(toLevel, threshold), meter.ZoneColor(drawer, colorIndex[0], color[0]));
  if (toLevel > threshold)
    meter.PaintZone(drawer, std::max(fromLevel, threshold), toLevel, meter.ZoneColor(drawer, colorIndex[1], color[1]));
}

void ZMeterIndicator3::Paint(ZMeter& meter, ZDrawer& drawer) {
  meter.PaintZone(drawer, fromLevel, std::min(toLevel, t1), meter.ZoneColor(drawer, colorIndex[0], color[0]));
  if (toLevel > t1)
    meter.PaintZone(drawer, std::max(fromLevel, t1), std::min(toLevel, t2),
                    meter.ZoneColor(drawer, colorIndex[1], color[1]));
  if (toLevel > t2)
    meter.PaintZone(drawer, std::max(fromLevel, t2), toLevel, meter.ZoneColor(drawer, colorIndex[2], color[2]));
}
