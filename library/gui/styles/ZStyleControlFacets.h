// ZStyleControlFacets.h
//
// What the controls the textured style paints tell it of themselves: a check box its check
// state and radio membership, a tracker its bound positions and value button, a progress
// bar its value and range, a scroll bar its locator, a knob its value, texts and text
// area (a sub-control's caption-bar button reads the ZSubControl itself). A control class derives
// from the facet of its kind; the style finds it on the control it paints (a control
// without one paints as unset).
//
//   class ZCheckBox : public ZTextControl, public ZStyleCheckBoxFacet { ... };
//
// GUI thread; plain records.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"
#include "library/gui/controls/ZControl.h"
#include "library/gui/controls/ZTaggedData.h"
#include "library/gui/graphics/ZRect.h"
#include "library/io/ui/ZContentRef.h"

#include <cstdint>

class ZDrawer;

struct ZStyleCheckBoxFacet {
  virtual ~ZStyleCheckBoxFacet() = default;
  // 0 off, 1 on, 2 grayed.
  int8_t checkState = 0;
  // Set for a radio button or a member of a radio group.
  bool radio = false;
};

struct ZStyleTrackerFacet {
  virtual ~ZStyleTrackerFacet() = default;
  // What the control draws between the track and the pointer.
  virtual void PaintContent(ZDrawer& /*drawer*/) {}
  // The bound values' stepped positions 0..1: none, one (second) or a range (first, second).
  int32_t valueCount = 0;
  double first = 0;
  double second = 0;
  bool valueButton = false;
};

struct ZStyleProgressFacet {
  virtual ~ZStyleProgressFacet() = default;
  double value = 0;
  double minimum = 0;
  double maximum = 1;
};

struct ZStyleScrollBarFacet {
  virtual ~ZStyleScrollBarFacet() = default;
  // The locator's first and last pixel along the bar.
  int32_t locatorStart = 0;
  int32_t locatorEnd = -1;
};

struct ZStyleKnobFacet {
  virtual ~ZStyleKnobFacet() = default;
  bool hasValue = false;
  // Normalised value and the position the value arc starts from.
  double value = 0;
  double arcStart = 0;
  // The name goes in the upper half of textRect and the value text in its lower half,
  // unless the control sets splitTexts: then the name goes in labelRect and the value text
  // in valueRect (a knob puts them above and below its face).
  ZRect textRect;
  bool splitTexts = false;
  ZRect labelRect, valueRect;
  ZString name;
  ZString valueText;
  bool upperCase = false;
  bool fullValueText = false;
};
