#include "library/vst2/ZVST2EditorWrapper.h"

#include "library/core/string/ZGuardReport.h"
#include "library/core/sync/ZGUIEventPump.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/platform/x11/ZX11Display.h"
#include "library/platform/x11/ZX11Window.h"
#include "library/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/editor/ZPluginEditorWindow.h"
#include "plugin/editor/ZVSTKeyTranslation.h"

#include <algorithm>

using namespace vst2;

// The host's editor calls hold the window lock: they never run beside a round of the
// plug-in's message thread, which drives the GUI while no idle calls do.

namespace {

// The largest side an ERect carries and a host is asked for.
constexpr int32_t kMaxSide = 16384;

} // namespace

ZVST2EditorWrapper::ZVST2EditorWrapper(ZAudioPluginVSTAdapter* adapter) : AEffEditor(adapter), adapter_(adapter) {}

ZVST2EditorWrapper::~ZVST2EditorWrapper() {
  // An effect closed with its editor open still gives the window and the GUI back.
  ZGuardReportVoid("ZVST2EditorWrapper::~ZVST2EditorWrapper", [&] {
    if (isOpen()) close();
  });
}

ZAudioPlugin* ZVST2EditorWrapper::Plugin() const { return adapter_ ? adapter_->GetAudioPlugin() : nullptr; }

ZPluginEditorWindow* ZVST2EditorWrapper::EnsureEditor() {
  ZAudioPlugin* plugin = Plugin();
  if (!plugin || !plugin->HasEditor() || !plugin->CreateEditor()) return nullptr;
  return plugin->GetEditorWindow();
}

bool ZVST2EditorWrapper::getRect(ERect** rect) {
  if (!rect) return false;
  *rect = nullptr;
  return ZGuardReport("ZVST2EditorWrapper::getRect", false, [&] {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZPluginEditorWindow* window = EnsureEditor();
    if (!window) return false;
    int32_t width = std::clamp(window->GetWidth(), 0, kMaxSide);
    int32_t height = std::clamp(window->GetHeight(), 0, kMaxSide);
    // A sliver is no editor side: hosts would make a window of it.
    if (width <= 4) width = 0;
    if (height <= 4) height = 0;
    rect_ = ERect{0, 0, int16(height), int16(width)};
    *rect = &rect_;
    return true;
  });
}

bool ZVST2EditorWrapper::open(void* ptr) {
  return ZGuardReport("ZVST2EditorWrapper::open", false, [&] {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!ptr || isOpen()) return false;
    const uint64_t host = uint64_t(reinterpret_cast<uintptr_t>(ptr));
    if (!ZX11Display::IsAvailable() || !ZX11Window::Exists(host)) return false;
    ZPluginEditorWindow* window = EnsureEditor();
    if (!window) return false;
    ZAudioPlugin* plugin = Plugin();
    // The window's own size reports during embedding are not requests of the editor.
    int32_t idle = 0;
    const bool flagged = adapter_->AdapterFlag().compare_exchange_strong(idle, 1);
    struct Unflag {
      ZAudioPluginVSTAdapter* adapter;
      bool flagged;
      ~Unflag() {
        if (flagged) adapter->AdapterFlag().store(0);
      }
    } unflag{adapter_, flagged};
    ZX11Display::TakeLastError();
    plugin->RealizeEditorWindow(false);
    window->SetParentWindow(host, 0);
    plugin->SetEditorOpen(true);
    plugin->ResizeEditor(true);
    ZX11Display::Sync();
    if (ZX11Display::TakeLastError() != 0 || !window->HasNativeWindow()) {
      // The parent vanished meanwhile: nothing stays behind.
      plugin->SetEditorOpen(false);
      return false;
    }
    AEffEditor::open(ptr);
    ZPlatformRunLoop::AttachHost(&driver_);
    return true;
  });
}

void ZVST2EditorWrapper::close() {
  ZGuardReportVoid("ZVST2EditorWrapper::close", [&] {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    if (!isOpen()) return;
    ZPlatformRunLoop::DetachHost(&driver_);
    if (ZAudioPlugin* plugin = Plugin()) plugin->SetEditorOpen(false);
  });
  AEffEditor::close();
}

void ZVST2EditorWrapper::idle() {
  ZGuardReportVoid("ZVST2EditorWrapper::idle", [&] {
    // Only the driver in charge pumps: idle calls of a closed editor, or while another
    // instance's host loop drives, leave the GUI alone.
    if (!isOpen() || ZPlatformRunLoop::AttachedHost() != &driver_) return;
    ++idleRounds_;
    ZPlatformRunLoop::HostEvent();
    if (ZAudioPlugin* plugin = Plugin()) plugin->ProcessUpdate();
  });
}

bool ZVST2EditorWrapper::onKeyDown(VstKeyCode& keyCode) {
  return ZGuardReport("ZVST2EditorWrapper::onKeyDown", false, [&] {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    return window && ProcessVSTKeyDown(keyCode.character, keyCode.virt, window, true) != 0;
  });
}

bool ZVST2EditorWrapper::onKeyUp(VstKeyCode& keyCode) {
  return ZGuardReport("ZVST2EditorWrapper::onKeyUp", false, [&] {
    ZScopedLock hold(ZGUIEventPump::WindowLock());
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    return window && ProcessVSTKeyDown(keyCode.character, keyCode.virt, window, false) != 0;
  });
}

bool ZVST2EditorWrapper::RequestSize(int32_t width, int32_t height) {
  return ZGuardReport("ZVST2EditorWrapper::RequestSize", false, [&] {
    ZAudioPlugin* plugin = Plugin();
    ZPluginEditorWindow* window = plugin ? plugin->GetEditorWindow() : nullptr;
    if (!window || !isOpen() || width <= 0 || height <= 0) return false;
    // An open embedding or another request under way: refused, not queued.
    int32_t idle = 0;
    if (!adapter_->AdapterFlag().compare_exchange_strong(idle, 1)) return false;
    struct Unflag {
      ZAudioPluginVSTAdapter* adapter;
      ~Unflag() { adapter->AdapterFlag().store(0); }
    } unflag{adapter_};
    width = std::min(width, kMaxSide);
    height = std::min(height, kMaxSide);
    // The size the host has already (an editor put back after a refusal) is no request.
    if (width == rect_.right - rect_.left && height == rect_.bottom - rect_.top) return true;
    const bool followed = adapter_->sizeWindow(width, height);
    if (followed) {
      rect_ = ERect{0, 0, int16(height), int16(width)};
    } else if (rect_.right > rect_.left && rect_.bottom > rect_.top) {
      // Refused: back to the size the host knows. The host's own windows are left
      // alone: resizing another toolkit's windows behind its back breaks its layout.
      window->SetSize(rect_.right - rect_.left, rect_.bottom - rect_.top);
    }
    return followed;
  });
}
