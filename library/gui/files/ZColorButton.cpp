/*
 * Draws a colour swatch on a push button and carries that colour through attributes and saved
 * state. The constructor points color at own_ or at the creator's variable, and the other methods
 * work through that pointer. Both loaders run the base class first, then hand the parsed text to
 * SetColor, which repaints when the value differs.
 */
#include "library/gui/files/ZColorButton.h"

#include "library/gui/controls/ZControlDrawer.h"
#include "library/gui/styles/ZStyle.h"
#include "library/io/variant/ZVariant.h"
#include "library/io/xml/ZXMLNode.h"

ZColorButton::ZColorButton(ZControl* parent, const ZString& buttonId, const ZColorBinding& binding)
    : ZButton(parent, buttonId, ZContentRef(ZString(), ZContentRef::kSingleLine)),
      own_(ZColor::FromValue(0xFFFFFFFFu)) {
  // A target equal to &binding.initial would dangle once a temporary binding is gone, so it counts
  // as the button's own colour.
  const bool own = !binding.target || binding.target == &binding.initial;
  color = own ? &own_ : binding.target;
  if (own && binding.hasInitial) own_ = binding.initial;
  isSet = binding.hasInitial;
}

void ZColorButton::SetColor(ZColor value) {
  // Compared before the store, since afterwards the two would be equal.
  const bool changed = value.GetValue() != color->GetValue();
  *color = value;
  isSet = true;
  if (changed) Invalidate();
}

void ZColorButton::LoadAttributes(ZXMLNode& node) {
  ZButton::LoadAttributes(node);
  if (node.HasAttribute("color")) SetColor(ZColor::FromString(node.GetCachedAttribute().ToString()));
}

void ZColorButton::GetPlasticBase(int32_t& width, int32_t& height) {
  ZStyle* style = GetStyle();
  width = style ? style->ScaleX(32) : 32;
  height = style ? style->ScaleY(16) : 16;
}

bool ZColorButton::PaintBackground(ZControlDrawer& drawer) {
  ZButton::PaintBackground(drawer);
  ZColor frame;
  // Qualified because this class's GetColor() hides the base overload.
  ZControl::GetColor(frame, 1);
  const ZRect& c = clientRect;
  // A side under 10 pixels has no room for two insets of 5.
  if (c.right - c.left < 10 || c.bottom - c.top < 10) return true;
  drawer.Rectangle(c.left + 4, c.top + 4, c.right - 4, c.bottom - 4, frame, 1);
  ZColor fill = *color;
  fill.alpha = frame.alpha;
  drawer.FillRectangle(c.left + 5, c.top + 5, c.right - 5, c.bottom - 5, fill, 1);
  return true;
}

bool ZColorButton::SaveState(ZXMLNode& node) {
  ZButton::SaveState(node);
  node.SetAttribute("color", ZVariant::FromString(color->ToString()));
  return true;
}

void ZColorButton::LoadState(ZXMLNode& node) {
  ZButton::LoadState(node);
  const ZString text = node.HasAttribute("color") ? node.GetCachedAttribute().ToString() : color->ToString();
  SetColor(ZColor::FromString(text));
}
