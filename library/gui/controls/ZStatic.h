// ZStatic.h
//
// A static text: a text control that takes no input (no tab stop, the mouse questions go
// to the parent, control type 7 "static", opacity 180), one line centred vertically. With
// `stretch` false it does not grow horizontally in a layout.
//
//   auto* note = new ZStatic(panel, "Note", ZString("Latency: 0 samples"), false);
//
// GUI thread.
#pragma once

#include "library/gui/controls/ZTextControl.h"

class ZStatic : public ZTextControl {
public:
  ZStatic(ZControl* parent, const ZString& id, const ZString& text, bool stretch = true);
  // The settings statics, labels and multi-line statics share: no tab stop, mouse
  // questions to the parent, type 7, opacity 180.
  static void ApplyStaticDefaults(ZTextControl* control);
};
