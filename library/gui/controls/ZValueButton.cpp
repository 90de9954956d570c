/*
 * Sets up a value control as a small text field with its own look and help. The constructor
 * replaces settings made by the base classes, and the help method adds its title and text after
 * the inherited entries.
 */
#include "library/gui/controls/ZValueButton.h"

#include "library/gui/controls/ZValueWidgetHelp.h"

ZValueButton::ZValueButton(ZControl* parentControl, const ZString& controlId, ZValueBase* boundValue, bool ownsValue)
    : ZValueControl(parentControl, controlId, boundValue, ownsValue) {
  controlType = 19;
  SetFlag(kFlagShowsHover, true);
  layoutRatio.y = 0;
  barVisible = -1;
  alphaIndex = 43;
  textColourIndex = 47;
  textOpacity = 180;
  // Refresh comes last so that it sees the settings above.
  Refresh();
}

void ZValueButton::GetHelpText(ZXMLNode& node) {
  ZValueControl::GetHelpText(node);
  ZValueWidgetHelp::Add(node, "controlname", "Value button");
  ZValueWidgetHelp::Add(node, "control",
                        "Value button is an alternative to the knobs and its main advantage is that it is very small. "
                        "In some cases the button simply serves as a clickable item and a menu is shown when clicked. "
                        "However the mouse wheel and other controls still do work.");
}
