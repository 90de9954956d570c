// ZLayout.h
//
// The base of the layouts through which a control arranges its children. A control owns
// an ordered list of layouts; each holds an ordered list of child controls (not owned).
// Placing hands every layout in turn the rectangle the previous ones left; measuring lets
// every layout in turn report the room its controls consume and the least size of what
// remains. The kinds (side, linear, grid, overlay, occupy-border, corner) derive from it.
//
//   auto* left = new ZSideLayout(panel, 0);   // appends itself to panel->layouts
//   left->Add(knob);
//
// GUI thread only.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "library/gui/graphics/ZRect.h"

#include <algorithm>
#include <cstdint>

class ZControl;
class ZXMLNode;

// The outer extent of a control on each axis, twice its effective border included.
class ZLayoutSizeGetter {
public:
  virtual ~ZLayoutSizeGetter() = default;
  virtual int32_t Width(const ZControl* control) const = 0;
  virtual int32_t Height(const ZControl* control) const = 0;
};

// The minimal size (a fixed-size axis takes the larger of size and minimal size).
class ZMinimalSizeGetter final : public ZLayoutSizeGetter {
public:
  int32_t Width(const ZControl* control) const override;
  int32_t Height(const ZControl* control) const override;
  static const ZMinimalSizeGetter& Instance();
};

// The size a control is placed at.
class ZPlacementSizeGetter final : public ZLayoutSizeGetter {
public:
  int32_t Width(const ZControl* control) const override;
  int32_t Height(const ZControl* control) const override;
  static const ZPlacementSizeGetter& Instance();
};

// The eight values of a measuring pass.
struct ZLayoutMeasure {
  int32_t consumedX = 0;
  int32_t consumedY = 0;
  int32_t minClientX = 0;
  int32_t minClientY = 0;
  int32_t leftEdge = 0;
  int32_t topEdge = 0;
  int32_t rightEdge = 0;
  int32_t bottomEdge = 0;

  // The part of `spacing` (0 up to it) that a minimal client extent below 0 leaves as an
  // edge: -minClient, which a clamped extent may take to the bottom of the 32-bit range.
  static int32_t EdgeOf(int32_t spacing, int32_t minClient) {
    return int32_t(std::max<int64_t>(0, std::min<int64_t>(spacing, -int64_t(minClient))));
  }
};

class ZLayout {
public:
  // Appends the layout to the owner's layout list.
  explicit ZLayout(ZControl* owner);
  // Removes every control (clearing their back pointers).
  virtual ~ZLayout();
  ZLayout(const ZLayout&) = delete;
  ZLayout& operator=(const ZLayout&) = delete;

  // "layoutspace", "deflayoutborderx", "deflayoutbordery".
  virtual void LoadAttributes(ZXMLNode& node);
  virtual void LoadControlAttributes(ZControl* control, ZXMLNode& node);
  virtual void AddControl(ZControl* control);
  virtual void RemoveControl(ZControl* control);
  // AddControl, then the control's layout data word := 0.
  virtual void Add(ZControl* control);
  virtual void ControlDestroyed(ZControl* control);
  virtual void SetSpan(ZControl* control, int32_t count, int32_t advance);
  // Places the controls in the rectangle; returns what is left for the next layouts.
  virtual ZRect Place(ZControl* owner, const ZRect& rect);
  virtual void Measure(ZControl* owner, ZLayoutMeasure& m, const ZLayoutSizeGetter& getter);
  virtual void MeasureMinimal(ZControl* owner, ZLayoutMeasure& m);
  virtual void MeasurePreferred(ZControl* owner, ZLayoutMeasure& m);
  // Bit 0: can stretch horizontally, bit 1: vertically.
  virtual void GetStretch(uint8_t& directions);

  int32_t Count() const { return controls_.Count(); }
  ZControl* At(int32_t i) const { return controls_[i]; }
  int32_t IndexOf(const ZControl* control) const;
  // Moves the control at `from` to index `to` (both valid).
  void Move(int32_t from, int32_t to);
  // max(0, the style metric 4 of the first control + space); max(0, space) when empty.
  int32_t Spacing() const;

  ZControl* GetOwner() const { return owner_; }
  int32_t space = 0;
  int32_t defaultBorderX = -1;
  int32_t defaultBorderY = -1;

protected:
  ZInlineArray<ZControl*, 0> controls_;
  ZControl* owner_;
};
