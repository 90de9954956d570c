// ZVST2EditorWrapper.h
//
// The plug-in's editor behind the VST 2.4 editor opcodes on X11: effEditOpen's pointer
// carries the host's X11 window, the editor root window is embedded there until
// effEditClose, and while it is open the host's effEditIdle calls drive the GUI (the
// plug-in's message thread stands aside, and takes over again after the close).
//
//   adapter->setEditor(new ZVST2EditorWrapper(adapter));   // when the plug-in has one
//   dispatcher(effEditGetRect, 0, 0, &rect, 0);              // builds the editor to learn it
//   dispatcher(effEditOpen, 0, 0, (void*)x11Window, 0);
//   dispatcher(effEditIdle, 0, 0, nullptr, 0);               // the host's GUI thread
//   dispatcher(effEditClose, 0, 0, nullptr, 0);
//
// Host GUI thread. Every entry point catches everything and answers its failure result.
#pragma once

#include "library/platform/vst2/AEffEditor.h"
#include "library/platform/x11/ZPlatformRunLoop.h"

#include <cstdint>

class ZAudioPlugin;
class ZAudioPluginVSTAdapter;
class ZPluginEditorWindow;

class ZVST2EditorWrapper : public vst2::AEffEditor {
public:
  explicit ZVST2EditorWrapper(ZAudioPluginVSTAdapter* adapter);
  ~ZVST2EditorWrapper() override;

  // The editor's size (built for it when none exists yet), a side of 4 pixels or less as
  // 0; false, and a null rectangle, without an editor.
  bool getRect(vst2::ERect** rect) override;
  // Embeds the editor in the X11 window `ptr`; false for a null or missing window, a
  // second open or an editor that cannot be built.
  bool open(void* ptr) override;
  // Hides and detaches the editor (the window object stays for the next opening).
  void close() override;
  // The host's keys to the editor (ProcessVSTKeyDown); true when it took them.
  bool onKeyDown(vst2::VstKeyCode& keyCode) override;
  bool onKeyUp(vst2::VstKeyCode& keyCode) override;
  // One round of the GUI's messages and timers, then the plug-in's update, while open.
  void idle() override;

  // The editor asks for a new size: audioMasterSizeWindow; true when the host followed.
  // False without an open editor or while an opening or another request is under way;
  // a refusing host leaves the editor at the size it last had.
  bool RequestSize(int32_t width, int32_t height);
  int32_t GetIdleRounds() const { return idleRounds_; }

private:
  // The host's idle calls as the GUI's driver: nothing to register, the calls just come.
  class IdleDriver : public ZPlatformRunLoop::Host {
  public:
    void WatchDescriptors(const std::vector<int>&) override {}
    void StartTimer(uint32_t) override {}
    void Stop() override {}
  };

  ZAudioPlugin* Plugin() const;
  ZPluginEditorWindow* EnsureEditor();

  ZAudioPluginVSTAdapter* adapter_;
  IdleDriver driver_;
  vst2::ERect rect_{0, 0, 0, 0};
  int32_t idleRounds_ = 0;
};
