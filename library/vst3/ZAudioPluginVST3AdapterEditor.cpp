// The editor side of the VST 3 adapter: the view the host asks for and the editor's size
// requests going to that view's frame.
#include "library/vst3/ZAudioPluginVST3Adapter.h"

#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/vst3/ZPluginContextMenuTarget.h"
#include "library/vst3/ZVST3EditorView.h"
#include "library/vst3/ZVST3Guard.h"
#include "library/vst3/ZVST3Text.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZMenuRowDescription.h"
#include "plugin/editor/ZPluginEditorWindow.h"

#include <vector>

#include <cstring>

using namespace vst3;

IPlugView* ZAudioPluginVST3Adapter::createView(FIDString name) {
  ZScopedLock gui(ZGUIEventPump::WindowLock());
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

void ZAudioPluginVST3Adapter::TouchAutomation(int32_t index, ZParameterTouchEvent& event) {
  ZAudioPluginInterface::TouchAutomation(index, event);
  if (event.kind != ZParameterTouchEvent::kContextClick) return;
  ZVST3Guard("ZAudioPluginVST3Adapter::ZEditor::TouchAutomation", [&] {
    ZAudioPlugin* plugin = GetAudioPlugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    if (!window || index < 0 || index >= plugin->GetHostParameterCount()) return;
    IComponentHandler* handler = getComponentHandler();
    if (!handler || !view_) return;
    // That host's own menu for plug-in parameters is not one a plug-in should add to.
    if (GetHostProductText().Find(ZString("Bitwig")) >= 0) return;
    // The same click that opens the plug-in's own menu opens the host's.
    const bool modifier = (event.modifiers & ZParameterTouchEvent::kModifierMask) != 0;
    if (modifier != ZAudioPluginBase::ContextMenuNeedsModifier()) return;
    IComponentHandler3* handler3 = nullptr;
    if (handler->queryInterface(IComponentHandler3::iid.Data(), reinterpret_cast<void**>(&handler3)) != kResultOk ||
        !handler3)
      return;
    const ParamID id = ParamID(index);
    IContextMenu* menu = handler3->createContextMenu(view_, &id);
    if (!menu) {
      handler3->release();
      return;
    }
    event.kind = ZParameterTouchEvent::kHandled;
    auto* target = new ZPluginContextMenuTarget(this, index);
    std::vector<ZMenuRowDescription> rows;
    plugin->AddParameterMenuRows(index, rows);
    for (const ZMenuRowDescription& row : rows) {
      IContextMenuItem item{};
      if (row.IsSeparator()) {
        item.flags = IContextMenuItem::kIsSeparator;
      } else {
        ZCopyToUnits(row.title, item.name, 128);
        item.tag = row.command;
      }
      menu->addItem(item, target);
    }
    target->release();
    const ZPoint at = window->GetMousePosition();
    menu->popup(at.x, at.y);
    menu->release();
    handler3->release();
  });
}
