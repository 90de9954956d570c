// ZEditorDialogs.h
//
// The questions the framework asks while a plug-in editor exists are the toolkit's own
// modal windows (ZStandardDialogs). The first editor installs them when no other handler
// is installed (a handler installed before, such as a test's script, keeps answering),
// and the last editor to go removes them again when they are still the current handler,
// so a process without an editor never waits in a modal loop.
//
//   ZEditorDialogs::EditorCreated();    // with the editor window
//   ZEditorDialogs::EditorDestroyed();  // when that window goes
//
// GUI thread.
#pragma once

class ZStandardDialogs;

class ZEditorDialogs {
public:
  static void EditorCreated();
  static void EditorDestroyed();
  // The dialogs the editors install.
  static ZStandardDialogs& Dialogs();
  // Editors counted as existing.
  static int EditorCount();
};
