// ZCustomEditorWindow.h
//
// The root window of a definition-driven editor: a ZPluginEditorWindow with the lists the
// product's editor builder fills and the hooks of the editor's handlers. A main window
// (not secondary) runs OnMainMenu on its menu event and OnEditorEvent on its own event;
// a secondary window (a second view of the same plug-in) runs neither.
//
//   auto* w = new ZCustomEditorWindow(root, "Echo", &plugin, false);
//   w->menuEvent.ExecuteImmediately({nullptr, w, 0});   // OnMainMenu
//
// GUI thread only.
#pragma once

#include "library/core/containers/ZInlineArray.h"
#include "plugin/editor/ZPluginEditorWindow.h"

class ZCustomEditorWindow;
// The product editor's name for the same window.
using ZCustomEditor = ZCustomEditorWindow;

class ZCustomEditorWindow : public ZPluginEditorWindow {
public:
  ZCustomEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin, bool secondary);

  bool IsSecondary() const { return secondary_; }
  // The editor's handlers (the product editor implements them); nothing here.
  virtual void OnMainMenu(const ZControlEventInfo& /*info*/) {}
  virtual void OnEditorEvent(const ZControlEventInfo& /*info*/) {}

  // What the editor builder fills: the editor controls, the group switches and the
  // control panels.
  ZInlineArray<ZControl*, 0> editorControls;
  ZInlineArray<ZControl*, 0> groupSwitches;
  ZInlineArray<ZControl*, 0> controlsPanels;
  uint8_t showValues = 1;
  uint8_t showLabels = 1;
  ZEventT<ZControlEventInfo> menuEvent;
  ZEventT<ZControlEventInfo> editorEvent;
  ZInlineArray<ZControl*, 0> pendingControls;
  int32_t selection[2] = {0, -1};

private:
  bool secondary_;
};
