// ZAAXGUI.h
//
// The AAX effect-GUI object of one editor view: attached to its instance's adapter when
// the host creates the view contents (the plug-in's editor window is built then), the
// editor embedded in the host's container window (on Linux the "HWND" container carries
// the X11 window id) until the container goes. It holds one reference of the library's
// module, released when the host destroys it.
//
//   AAX_CEffectGUI* gui = ZAAXDispatchCreateGUI("Sorvelin");
//   gui->Initialize(effect);                 // CreateViewContents: the editor is built
//   gui->SetViewContainer(&container);       // CreateViewContainer: embedded and shown
//   gui->SetViewContainer(nullptr);          // DeleteViewContainer: detached
//   delete gui;                              // the editor window and the reference go
//
// Host GUI thread. Every hook catches everything.
#pragma once

#include "library/platform/aax/AAX_CEffectGUI.h"

class ZAudioPluginAAXAdapter;
class ZModule;

class ZAAXGUI : public AAX_CEffectGUI {
public:
  // Takes over one reference of `module` (may be null).
  explicit ZAAXGUI(ZModule* module);
  ~ZAAXGUI() override;

  // Attaches to the effect's adapter (once) and builds the plug-in's editor.
  void CreateViewContents() override;
  // Embeds the editor in a container of the window type whose window exists.
  void CreateViewContainer() override;
  // Detaches the editor from the container (its window object stays).
  void DeleteViewContainer() override;
  // The editor's size (height first); AAX_ERROR_NULL_OBJECT while no adapter is attached
  // or without an editor.
  AAX_Result GetViewSize(AAX_Point* size) const override;

  ZAudioPluginAAXAdapter* GetAdapter() const { return adapter_; }
  // Whether the editor is embedded in the host's container now.
  bool IsEmbedded() const { return embedded_; }

private:
  ZModule* module_;
  ZAudioPluginAAXAdapter* adapter_ = nullptr;
  bool embedded_ = false;
};
