// ZStatic.h
//
// A static text: a text control that takes no input (passive, no tab stop, control type
// 7 "static"), one line centred vertically, growing in height only.
//
//   auto* note = new ZStatic(panel, "Note", ZString("Latency: 0 samples"));
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZStatic : public ZTextControl {
public:
  ZStatic(ZControl* parent, const ZString& id, const ZString& text);
  // The settings of a static element: passive, no tab stop, type 7, style byte 180,
  // horizontal ratio 0.
  static void ApplyStaticDefaults(ZTextControl* control);
};
