#include "library/vst3/ZPluginContextMenuTarget.h"

#include "library/vst3/ZAudioPluginVST3Adapter.h"
#include "library/vst3/ZVST3Guard.h"
#include "plugin/core/ZAudioPlugin.h"

using namespace vst3;

ZPluginContextMenuTarget::ZPluginContextMenuTarget(ZAudioPluginVST3Adapter* adapter, int32_t index)
    : adapter_(adapter), index_(index) {
  if (adapter_) adapter_->addRef();
}

ZPluginContextMenuTarget::~ZPluginContextMenuTarget() {
  if (adapter_) adapter_->release();
}

tresult ZPluginContextMenuTarget::queryInterface(const TUID iid, void** obj) {
  if (QueryAs<IContextMenuTarget>(this, iid, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult ZPluginContextMenuTarget::executeMenuItem(int32 tag) {
  ZVST3Guard("ZPluginContextMenuTarget::executeMenuItem", [&] {
    // The command checks the index against the table it runs on (a host may keep the
    // menu after the parameters changed).
    if (ZAudioPlugin* plugin = adapter_ ? adapter_->GetAudioPlugin() : nullptr)
      plugin->ExecuteParameterMenuCommand(index_, tag);
  });
  return kResultOk;
}
