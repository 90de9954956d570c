// ZGUIValueKinds.h
//
// The 30 typed-value kinds of GUI descriptions ("int", "float", "frequency", "language",
// ...): the value creators the toolkit's element registry looks up by a node's "type".
// The value classes live above the toolkit, so this layer installs them, together with
// how a knob counts a value's steps and the signal generator editor's host, once before
// descriptions with values are built.
//
//   ZGUIValueKinds::Install();
//   ZValueBase* value = EnsureGUIElementRegistry().CreateValue(node);   // caller owns it
//
// GUI thread.
#pragma once

class ZGUIElementRegistry;

class ZGUIValueKinds {
public:
  // Makes every element registry (the current one and later ones) carry the kinds.
  static void Install();
  // Registers the 30 kind names, in their order, into the registry.
  static void Register(ZGUIElementRegistry& registry);
};
