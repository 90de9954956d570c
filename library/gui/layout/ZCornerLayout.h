// ZCornerLayout.h
//
// Four corner controls and four edge lists around the area it is given: the left and
// right columns and the top and bottom rows are linear layouts of their own; a child
// chooses its place with "target" ("corner0" top-left, "corner1" top-right, "corner2"
// bottom-left, "corner3" bottom-right, "left", "top", "right", "bottom").
//
//   auto* frame = new ZCornerLayout(panel);
//   frame->SetTarget(logo, "corner0");
//
// GUI thread only. A target outside the eight names throws "Invalid target for corner
// layout.".
#pragma once

#include "library/gui/layout/ZLayout.h"
#include "library/gui/layout/ZLinearLayout.h"

#include <cstdint>

class ZString;

class ZCornerLayout : public ZLayout {
public:
  explicit ZCornerLayout(ZControl* owner);
  ~ZCornerLayout() override;

  void LoadControlAttributes(ZControl* control, ZXMLNode& node) override;
  void Add(ZControl*) override {}
  void RemoveControl(ZControl* control) override;
  ZRect Place(ZControl* owner, const ZRect& rect) override;
  void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter) override;
  void GetStretch(uint8_t& directions) override;

  // Puts the control at a target (one of the eight names, any letter case).
  void SetTarget(ZControl* control, const ZString& target);
  ZControl* Corner(int32_t i) const { return corners_[i]; }
  ZLinearLayout& Edge(int32_t i) { return *edges_[i]; }

  enum EdgeIndex : int32_t { kLeftEdge = 0, kRightEdge = 1, kTopEdge = 2, kBottomEdge = 3 };

private:
  struct Extents {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t minClientX = 0, minClientY = 0;
  };
  Extents Measured();
  bool CornerVisible(int32_t i) const;
  int32_t Gap() const;

  ZLinearLayout* edges_[4];
  ZControl* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
};
