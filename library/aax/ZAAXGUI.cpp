#include "library/aax/ZAAXGUI.h"

#include "library/aax/ZAudioPluginAAXAdapter.h"
#include "library/io/module/ZModule.h"

ZAAXGUI::ZAAXGUI(ZModule* module) : module_(module) {}

ZAAXGUI::~ZAAXGUI() {
  if (adapter_ && adapter_->GetView() == this) adapter_->SetView(nullptr);
  ZModuleDecRef(module_);
}

AAX_Result ZAAXGUI::GetViewSize(AAX_Point* size) const {
  if (!adapter_ || !size) return AAX_ERROR_NULL_OBJECT;
  return AAX_ERROR_UNIMPLEMENTED;
}
