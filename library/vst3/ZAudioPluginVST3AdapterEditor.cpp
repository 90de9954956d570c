// The editor side of the VST 3 adapter: the view the host asks for and the editor's size
// requests going to that view's frame.
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/vst3/ZVST3EditorView.h"
#include "library/vst3/ZVST3Guard.h"
#include "plugin/core/ZAudioPlugin.h"

#include <cstring>

using namespace vst3;

IPlugView* ZAudioPluginVST3Adapter::createView(FIDString name) {
  return ZVST3Guard("ZAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr), [&]() -> IPlugView* {
    if (!name || std::strcmp(name, kEditorViewName) != 0) return nullptr;
    ZAudioPlugin* plugin = GetAudioPlugin();
    // The newest view is the one the editor's size requests go to; an earlier one the
    // host still holds keeps working until it is released.
    if (!plugin || !plugin->HasEditor()) return nullptr;
    view_ = new ZVST3EditorView(this);
    return view_;
  });
}

void ZAudioPluginVST3Adapter::ViewGone(ZVST3EditorView* view) {
  if (view_ == view) view_ = nullptr;
}

bool ZAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
  return view_ && view_->RequestSize(width, height);
}
