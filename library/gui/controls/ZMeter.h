// ZMeter.h
//
// The level-meter control of the editor and of the meter panels: a bar whose full range
// is drawn as a dim background, over which its indicators draw the current levels in
// zones of different colours, optionally split into LED-like segments, with an optional
// text button beside it whose click the meter relays.
//
//   auto* meter = new ZMeter(editor, "Level", false, false, 3, 40, 16);
//   auto* level = new ZMeterIndicator2;
//   meter->AddIndicator(level);                  // owned by the meter
//   level->to.Write(0.7);  meter->Invalidate();  // painted on the next paint
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZControlEvents.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZButton;
class ZDrawer;
class ZMeterIndicator;

class ZMeter : public ZControl {
public:
  // `withLabel`: a text button "text" beside the bar, at the right (`labelRight`, width
  // `labelWidth`) or below it (height `labelHeight`), in font `fontIndex`.
  ZMeter(ZControl* parent, const ZString& id, bool withLabel, bool labelRight, int32_t fontIndex, int32_t labelWidth,
         int32_t labelHeight);
  ~ZMeter() override;

  void AddIndicator(ZMeterIndicator* indicator);
  // Takes an indicator the meter does not own (the owner keeps it alive).
  void AttachIndicator(ZMeterIndicator* indicator);
  int32_t GetIndicatorCount() const { return int32_t(indicators.size()); }
  ZMeterIndicator* GetIndicator(int32_t i) const { return indicators[size_t(i)]; }
  void SetRange(double minimum, double maximum);
  // The label's text (nothing without a label).
  void SetCaptionText(const ZString& text, uint8_t format);
  // Whether the levels grow upwards (from the orientation and the control's shape).
  bool IsVertical() const;

  void AdjustMinimalSize(ZPoint& minimal) override;
  void Paint(ZControlDrawer& drawer) override;
  // A level span as a fraction of the range (false: nothing to paint).
  bool MapSpan(double from, double to, double& lo, double& hi) const;
  // The bar from position lo to hi (0..1 of the range) in the colour.
  void PaintBar(ZDrawer& drawer, double lo, double hi, ZColor colour);
  // The colour of a zone: index 1 the meter's style colour, else the drawer's of that
  // index; an explicit colour with alpha takes its place at the style's alpha.
  ZColor ZoneColor(ZDrawer& drawer, int32_t index, uint32_t explicitColour);
  // Paints the zone from level p to q.
  void PaintZone(ZDrawer& drawer, double p, double q, ZColor colour);

  ZButton* label = nullptr;
  std::vector<ZMeterIndicator*> indicators;
  ZEventT<ZClickEventInfo> clickEvent;
  double rangeMinimum = 0.0, rangeMaximum = 1.0;
  int32_t segmentSize = 0;
  int32_t orientation = 0;

private:
  void OnLabelClick(const ZClickEventInfo& info);
  std::vector<std::unique_ptr<ZMeterIndicator>> owned_;
};
