// ZGUIElementCreators.h
//
// The creators of the 47 element names of GUI descriptions (layouts, containers and
// controls), registered by the element registry when it is built.
//
//   ZGUIElementCreators::RegisterAll(registry);
//
// A control class the toolkit does not have yet is built as a placeholder: a plain
// control of that element's control type with the creator's layout settings, which reads
// the common attributes and builds its child elements (the table in the source lists
// them; a class that lands replaces its row). GUI thread.
#pragma once

class ZGUIElementRegistry;

class ZGUIElementCreators {
public:
  static void RegisterAll(ZGUIElementRegistry& registry);
  // Whether the element builds a placeholder (the class is not in the toolkit yet).
  static bool IsPlaceholder(const char* name);
};
