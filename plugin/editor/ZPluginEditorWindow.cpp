#include "plugin/editor/ZPluginEditorWindow.h"

#include "library/core/string/ZTextCompare.h"
#include "library/gui/window/ZGlobalGUISettings.h"
#include "library/gui/window/ZWindows.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginInterface.h"

ZPluginEditorWindow::ZPluginEditorWindow(ZControl* parent, const ZString& id, ZAudioPlugin* plugin)
    : ZControl(parent, id), plugin_(plugin) {
  controlType = 2;
  if (plugin_ && plugin_->GetHostInterface()) {
    ZAudioPlugin* top = plugin_;
    while (top->GetParent()) top = top->GetParent();
    ZAudioPluginInterface* host = top->GetHostInterface();
    if (host && IsKeyboardHostileHost(host->GetHostProductText()))
      ZGlobalGUISettings::Get().enablePluginKeyboardInput.store(false, std::memory_order_relaxed);
  }
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.Subscribe(this, &ZPluginEditorWindow::OnGUITimer);
}

ZPluginEditorWindow::~ZPluginEditorWindow() {
  // A tick that arrives while the control part is taken down must not reach the plug-in.
  if (ZWindows* gui = ZWindows::Get()) gui->GetTimer().tickEvent.RemoveSubscriber(this);
}

bool ZPluginEditorWindow::IsKeyboardHostileHost(const ZString& hostProduct) {
  // All six letters must match: a short or empty host name is no evidence of that host.
  static const ZString key("Reason");
  if (hostProduct.GetLength() < key.GetLength()) return false;
  return CompareTextNoCase(hostProduct, 0, key, 0, key.GetLength()) == 0;
}

void ZPluginEditorWindow::OnPositionChanged(int32_t, int32_t, int32_t width, int32_t height) {
  if ((width != lastWidth_ || height != lastHeight_) && plugin_)
    if (ZAudioPluginInterface* host = plugin_->GetHostInterface()) host->ChangeEditorSize(width, height);
  lastWidth_ = width;
  lastHeight_ = height;
}

void ZPluginEditorWindow::OnGUITimer(const ZTimerTick&) {
  if (!plugin_) return;
  plugin_->ProcessUpdateIfEditor();
  // The editor's GUI runs wherever the host drives it; the interface's 100 ms work
  // (touches the editor began end after a second without a change) goes with it, also for
  // an interface that began before the GUI did (its own tick then skips the round).
  if (ZAudioPluginInterface* host = plugin_->GetHostInterface()) host->OnGUITick();
}
