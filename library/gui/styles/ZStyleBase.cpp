/*
 * Supplies fallback answers that ignore the control: each colour or point is written into the
 * caller's out and returned as that same reference, while GetDataPath tests DataPath on every
 * call, so a folder set later counts at once.
 */
#include "library/gui/styles/ZStyleBase.h"

ZString ZStyleBase::GetDataPath() { return DataPath.IsEmpty() ? ZString("ZStyles") : DataPath; }

ZColor& ZStyleBase::GetInactiveOverlayColor(ZColor& out, ZControl*) { return out = ZColor(); }

ZColor& ZStyleBase::GetReadableColor(ZColor& out, ZColor color, ZControl*, uint8_t) { return out = color; }

uint8_t ZStyleBase::GetTextShadowAlpha(ZControl*) { return 255; }

ZPoint& ZStyleBase::GetDefaultLayoutBorder(ZPoint& out, ZControl*) { return out = ZPoint(); }

ZColor& ZStyleBase::ColorizeValue(ZColor& out, ZControl*) { return out = ZColor(); }

ZColor& ZStyleBase::ColorizeValueAlt(ZColor& out, ZControl*) { return out = ZColor(); }

ZColor& ZStyleBase::ColorizeBarMeter(ZColor& out, ZControl*) { return out = ZColor(); }
