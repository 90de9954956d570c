// ZValueEditorPanels.h
//
// The type-in dialog's panels for this layer's value kinds: a piano with tuning for
// frequency values whose range reaches the audible band, and the tempo-sync and tap panel
// for time values. The values' AddEditorPanel overrides call these.
//
//   void ZTimeValue::AddEditorPanel(ZControl* dialog) { ZValueEditorPanels::AddTimePanel(dialog); }
//
// GUI thread.
#pragma once

class ZControl;

class ZValueEditorPanels {
public:
  // The piano panel when the range in Hz has its maximum above 20 and its minimum below
  // 20000; nothing otherwise or when the dialog is not a type-in dialog.
  static void AddFrequencyPanel(ZControl* dialog, double minimumHz, double maximumHz);
  // The "Sync" and "Tap" panel at the plug-in core's current tempo.
  static void AddTimePanel(ZControl* dialog);
};
