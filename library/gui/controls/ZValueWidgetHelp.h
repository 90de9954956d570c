// ZValueWidgetHelp.h
//
// Appends a help entry ("controlname", "control", "controlitem") to a control's help page.
//
//   ZValueWidgetHelp::Add(page, "controlname", "Knob");
#pragma once

class ZXMLNode;

class ZValueWidgetHelp {
public:
  static void Add(ZXMLNode& page, const char* name, const char* text);
};
