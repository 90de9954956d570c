/*
 * Supplies the constructor defaults, help text, paint state and hit test of a vertical value
 * slider. Each background paint copies the bound value into the control's fields before
 * ZValueControl paints. The hit test asks the style for its rectangle on each call, so it keeps no
 * geometry.
 */
#include "library/gui/controls/ZVerticalTracker.h"

#include "library/gui/controls/ZValueWidgetHelp.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/ui/ZValueBase.h"

ZVerticalTracker::ZVerticalTracker(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue,
                                   bool ownsValue)
    : ZValueControl(parentControl, controlId, boundValue, ownsValue) {
  controlType = 12;
  SetFlag(kFlagShowsHover, true);
  layoutRatio.x = 0;
  minClientSize.y = 80;
}

void ZVerticalTracker::GetHelpText(ZXMLNode& node) {
  ZValueControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Vertical slider");
  ZValueWidgetHelp::Add(node, "control",
                        "Vertical slider is used in special cases, where the value has vertical meaning. It's operated "
                        "the same way as knobs and value buttons, mainly using vertical dragging.");
}

bool ZVerticalTracker::PaintBackground(ZControlDrawer& drawer) {
  // Without a bound value, the count and the position both become 0, so nothing stays from an
  // earlier value.
  valueCount = value ? 1 : 0;
  valueButton = true;
  second = value ? value->GetNormalizedQuantized() : 0.0;
  return ZValueControl::PaintBackground(drawer);
}

bool ZVerticalTracker::IsSpecialArea(ZPoint p) {
  ZStyle* style = GetStyle();
  // Without a style there is no rectangle to test, so no point is special.
  if (!style) return false;
  ZRect box;
  style->GetVTrackerThumb(box, this);
  // The style answers an all-zero rectangle when it shows no value text.
  return !(box == ZRect()) && !box.IsEmpty() && box.Contains(p.x, p.y);
}
