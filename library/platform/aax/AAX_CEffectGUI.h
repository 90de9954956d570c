// AAX_CEffectGUI.h
//
// The effect-GUI base of our AAX layer: one per editor view the host opens, created by
// the description's GUI callback. The host attaches it to the instance's effect
// parameters (CreateViewContents runs), then hands it a view container
// (CreateViewContainer runs) and later takes it away (DeleteViewContainer runs).
//
//   gui->Initialize(effect);                 // CreateViewContents
//   gui->SetViewContainer(&container);       // CreateViewContainer
//   gui->SetViewContainer(nullptr);          // DeleteViewContainer
#pragma once

#include "library/platform/aax/AAXHostInterfaces.h"

class AAX_CEffectParameters;

class AAX_CEffectGUI {
public:
  AAX_CEffectGUI();
  virtual ~AAX_CEffectGUI();
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

  // Host side. Initialize keeps the effect and runs CreateViewContents;
  // SetViewContainer runs CreateViewContainer for a container, DeleteViewContainer when
  // one is taken away (null, or replaced); Uninitialize takes the container away.
  AAX_Result Initialize(AAX_CEffectParameters* effectParameters);
  AAX_Result SetViewContainer(AAX_IViewContainer* container);
  AAX_Result Uninitialize();

  AAX_CEffectParameters* GetEffectParameters() const { return effect_; }
  AAX_IViewContainer* GetViewContainer() const { return container_; }
  // AAX_eViewContainer_Type_NULL and null without a container.
  AAX_EViewContainer_Type GetViewContainerType() const;
  void* GetViewContainerPtr() const;

  // The hooks; the base's do nothing, and GetViewSize answers AAX_ERROR_UNIMPLEMENTED.
  virtual void CreateViewContents();
  virtual void CreateViewContainer();
  virtual void DeleteViewContainer();
  virtual AAX_Result GetViewSize(AAX_Point* size) const;

private:
  AAX_CEffectParameters* effect_ = nullptr;
  AAX_IViewContainer* container_ = nullptr;
};
