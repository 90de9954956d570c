// ZPluginEditorWindow.h
//
// The editor root window of a plug-in: the top-level control the host adapters embed in
// the host's window. It tells the host of every new size once (ChangeEditorSize) and
// drives the plug-in's per-tick editor update from the GUI timer.
//
//   ZPluginEditorWindow* w = plugin.CreateEditorWindow(module->GetRootControl(), "Echo");
//   // built by ZAudioPlugin::CreateEditor, deleted by ZAudioPlugin::DestroyPluginWindow
//
// GUI thread only. Construction allocates.
#pragma once

#include "library/gui/controls/ZControl.h"
#include "library/gui/window/ZTimer.h"

#include <cstdint>

class ZAudioPlugin;

class ZPluginEditorWindow : public ZControl {
public:
  // Control type 2; switches "EnablePluginKeyboardInput" off for good when the top-level
  // plug-in's host names itself "Reason" (the first six letters, case and accents
  // ignored); subscribes to the GUI timer.
  ZPluginEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin);
  ~ZPluginEditorWindow() override;

  // A new size goes to the host's ChangeEditorSize once; the size is kept as the last
  // reported one whether it was sent or not.
  void OnPositionChanged(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // A size the toolkit gave the native window itself (a border drag, a rescale): the
  // server's echo of it never comes back as a size report, so the host hears of it here.
  void OnRescaled(int32_t oldWidth, int32_t oldHeight, int32_t width, int32_t height) override;
  // Every tick updates the plug-in's editor; every 100 ms the host interface's timer
  // runs too (an edit the editor began ends there once it is left alone for a second).
  void OnGUITimer(const ZTimerTick& tick);

  // The largest size inside width x height that ConstrainWindowSize keeps (the
  // constraint of a proposal that would end outside is asked again with the side that
  // overflowed); the constrained size when even the smallest one is larger.
  void FitWindowSize(int32_t& width, int32_t& height);

  ZAudioPlugin* GetPlugin() const { return plugin_; }
  int32_t GetLastReportedWidth() const { return lastWidth_; }
  int32_t GetLastReportedHeight() const { return lastHeight_; }

  // True when a host product text makes keyboard input unusable in the editor: it
  // begins with all six letters of "Reason".
  static bool IsKeyboardHostileHost(const ZString& hostProduct);

private:
  ZAudioPlugin* plugin_;
  int32_t lastWidth_ = 0;
  int32_t lastHeight_ = 0;
};
