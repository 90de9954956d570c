// ZNeutralStyle.h
//
// The style a module makes while no style kind is installed (ZStyle::SetFactory; the
// product installs the textured style): it needs no definition. Its settings live in a
// node, their "Resize" is its scale, two settings match when their "Style" names agree
// (letter case ignored) and every other setting is the same text; it loads a definition
// only when one was given. It hands out no cursor pictures (the window system's own shapes
// serve).
//
//   ZStyle* style = new ZNeutralStyle;
//   style->ApplySettings(settings);      // no resources needed
//
// GUI thread.
#pragma once

#include "library/gui/styles/ZStyle.h"
#include "library/io/xml/ZXMLNode.h"

class ZNeutralStyle : public ZStyle {
public:
  ZStyle* Clone() override;
  void ApplySettings(ZXMLNode& node) override;
  void StoreSettings(ZXMLNode& node) override;
  bool HasSameSettings(ZXMLNode& node) override;
  void LoadStyle(ZWindowsModule* owner) override;
  ZStyleCursor* GetCursor(int32_t index, ZControl* control, uint8_t state) override;

  ZXMLNode settings{ZString("StyleConfiguration")};
};
