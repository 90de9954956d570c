// ZGlobalOptions.h
//
// Process-wide switches of the framework that the global GUI settings load and save
// (attributes "DisableZBX" and "SaturationAntialiasing" of the settings file). Until the
// settings are loaded each holds its start value.
//
//   ZGlobalOptions::SetZBXDisabled(true);   // every binary XML writer now emits text XML
//
// Set on the GUI thread, read from any thread; each switch is one atomic word.
#pragma once

class ZGlobalOptions {
public:
  // While true, ZXMLNode::WriteZBX and ZXMLNode::SaveToFile write text XML. Start: false.
  static bool IsZBXDisabled();
  static void SetZBXDisabled(bool disabled);
  // Whether saturators that ask for it shape with antiderivative anti-aliasing; read by
  // ZSaturator::Setup. Start: true.
  static bool IsSaturationAntialiasing();
  static void SetSaturationAntialiasing(bool on);
};
