// ZGUIElementCreators.h
//
// The creators of the 47 element names of GUI descriptions (layouts, containers and
// controls), registered by the element registry when it is built.
//
//   ZGUIElementCreators::RegisterAll(registry);
//
// GUI thread.
#pragma once

class ZGUIElementRegistry;

class ZGUIElementCreators {
public:
  static void RegisterAll(ZGUIElementRegistry& registry);
};
