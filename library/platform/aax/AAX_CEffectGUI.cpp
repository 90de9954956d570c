/*
 * Keeps track of the view container the host has attached and calls the virtual hooks as it
 * changes, so a derived GUI can build and tear down its view in step with the host.
 */
#include "library/platform/aax/AAX_CEffectGUI.h"

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI() = default;

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effectParameters) {
  if (!effectParameters) return AAX_ERROR_NULL_OBJECT;
  effect_ = effectParameters;
  CreateViewContents();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container) {
  // The old container is still set while DeleteViewContainer runs, and the new one is set before
  // CreateViewContainer runs, so both hooks can reach theirs through GetViewContainer.
  if (container_ && container_ != container) {
    DeleteViewContainer();
    container_ = nullptr;
  }
  if (container && container != container_) {
    container_ = container;
    CreateViewContainer();
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize() { return SetViewContainer(nullptr); }

AAX_EViewContainer_Type AAX_CEffectGUI::GetViewContainerType() const {
  return container_ ? container_->GetType() : AAX_eViewContainer_Type_NULL;
}

void* AAX_CEffectGUI::GetViewContainerPtr() const { return container_ ? container_->GetPtr() : nullptr; }

void AAX_CEffectGUI::CreateViewContents() {}

void AAX_CEffectGUI::CreateViewContainer() {}

void AAX_CEffectGUI::DeleteViewContainer() {}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point*) const { return AAX_ERROR_UNIMPLEMENTED; }
