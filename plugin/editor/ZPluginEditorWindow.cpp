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
  if (width == lastWidth_ && height == lastHeight_) return;
  // Kept before the host is asked: a host that refuses puts the editor back, and that size
  // (reported from inside the request) is the last one.
  lastWidth_ = width;
  lastHeight_ = height;
  if (plugin_)
    if (ZAudioPluginInterface* host = plugin_->GetHostInterface()) host->ChangeEditorSize(width, height);
}

void ZPluginEditorWindow::OnRescaled(int32_t, int32_t, int32_t width, int32_t height) {
  OnPositionChanged(pos.x, pos.y, width, height);
}

void ZPluginEditorWindow::OnGUITimer(const ZTimerTick&) {
  if (!plugin_) return;
  plugin_->ProcessUpdateIfEditor();
  // The editor's GUI runs wherever the host drives it; the interface's 100 ms work
  // (touches the editor began end after a second without a change) goes with it, also for
  // an interface that began before the GUI did (its own tick then skips the round).
  if (ZAudioPluginInterface* host = plugin_->GetHostInterface()) host->OnGUITick();
}

void ZPluginEditorWindow::FitWindowSize(int32_t& width, int32_t& height) {
  const int32_t frameWidth = width, frameHeight = height;
  ConstrainWindowSize(width, height);
  if (width <= frameWidth && height <= frameHeight) return;
  // Asked again from the side that overflowed, scaled into the frame (a pixel less when
  // the constraint's rounding still ends a pixel outside).
  const bool tall = int64_t(height) * frameWidth > int64_t(width) * frameHeight;
  int32_t w = tall ? int32_t(int64_t(width) * frameHeight / height) : frameWidth;
  int32_t h = tall ? frameHeight : int32_t(int64_t(height) * frameWidth / width);
  for (int32_t attempt = 0; attempt < 3 && w > 0 && h > 0; ++attempt) {
    int32_t cw = w, ch = h;
    ConstrainWindowSize(cw, ch);
    if (cw <= frameWidth && ch <= frameHeight) {
      width = cw;
      height = ch;
      return;
    }
    if (tall) --w; else --h;
  }
}
