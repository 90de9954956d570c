// ZKnob.h
//
// The knob ("knob", control type 14; "rotator" makes it 13 with font 4): a drag value
// control drawn by the style as a rotary knob, with its own label content (the caption the
// style paints beside or under it). A click right of the square knob area, which is as
// high as the client area, opens the type-in instead of dragging.
//
// Under a style that draws knobs, the caption sits above the face and the value text below
// it, each on a line of its own: the knob's minimal size makes room for both lines and for
// the widest value text it expects (the ends, middle and quarters of its range, or every
// option of a short list), so neither text covers the face or is cut off.
//
//   ZKnob* knob = dialog->CreateKnob(ZString("Gain"), ZString("Gain"), &gainValue, 0);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZValueControl.h"
#include "library/gui/styles/ZStyleControlFacets.h"
#include "library/io/ui/ZContentRef.h"

class ZStyle;
class ZValueBase;

// What AddKnob builds a knob from.
struct ZKnobDescription {
  ZContentRef label;
  ZString id;
  ZValueBase* value = nullptr;
  uint8_t flag = 0;
};

class ZKnob : public ZValueControl, public ZStyleKnobFacet {
public:
  // The bound value (the facet's `value` is the position the style draws).
  using ZValueControlBase::value;
  ZKnob(ZControl* parent, const ZString& id, ZValueBase* value, bool ownsValue);

  // Takes the label content: a private copy with text flags 25 (a new empty one for
  // none), then invalidates. The old label is released.
  void SetLabel(const ZContentRef& content);
  const ZContentRef& GetLabel() const { return label_; }

  void LoadAttributes(ZXMLNode& node) override;
  void GetResizable(uint8_t& directions) override { directions = 1; }
  // Room for the caption line above the face, the value line below it and the widest text.
  void AdjustMinimalSize(ZPoint& minimal) override;
  void GetHelpText(ZXMLNode& node) override;
  ZContentRef GetDefaultLabelContent() override { return label_; }
  bool IsSpecialArea(ZPoint point) override;
  // Tells the style the value, its arc start and the texts, then lets it paint.
  bool PaintBackground(ZControlDrawer& drawer) override;
  // A style that draws knobs paints their texts too; otherwise the value text is shown.
  void Paint(ZControlDrawer& drawer) override;

  // The byte of the knob's description (AddKnob, CreateKnob).
  uint8_t flag = 0;

  // Rows between the face and each text line, unscaled.
  static constexpr int32_t kTextGap = 2;

private:
  // Sets the style facet's label and value rectangles for the current size.
  void PlaceTexts();
  // The widest and tallest of the caption and the given value texts in the style's fonts.
  void MeasureTexts(ZStyle& style, const ZString* values, int32_t count, int32_t& width, int32_t& height);

  ZContentRef label_;
  // The text line height the minimal size was measured with (0 before the first).
  int32_t lineHeight_ = 0;
};
