// ZAAXGUI.h
//
// The AAX effect-GUI object of one editor view. For now a shell: its view hooks do
// nothing and it never attaches to an instance; it holds one reference of the library's
// module, released when the host destroys it.
//
//   AAX_CEffectGUI* gui = ZAAXDispatchCreateGUI("Sorvelin");
//   gui->Initialize(effect);                 // CreateViewContents: nothing yet
//   delete gui;                              // the module reference goes
#pragma once

#include "library/platform/aax/AAX_CEffectGUI.h"

class ZAudioPluginAAXAdapter;
class ZModule;

class ZAAXGUI : public AAX_CEffectGUI {
public:
  // Takes over one reference of `module` (may be null).
  explicit ZAAXGUI(ZModule* module);
  ~ZAAXGUI() override;

  void CreateViewContents() override {}
  void CreateViewContainer() override {}
  void DeleteViewContainer() override {}
  // AAX_ERROR_NULL_OBJECT while no adapter is attached.
  AAX_Result GetViewSize(AAX_Point* size) const override;

  ZAudioPluginAAXAdapter* GetAdapter() const { return adapter_; }

private:
  ZModule* module_;
  ZAudioPluginAAXAdapter* adapter_ = nullptr;
};
